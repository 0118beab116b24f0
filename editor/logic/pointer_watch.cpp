#include "editor/logic/pointer_watch.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>

namespace DISTRHO {

PointerWatch::~PointerWatch()
{
    // A handshake with a server that never answers ends at the cut.
    probe.Cut();
    if (connecting.joinable())
        connecting.join();
    if (madeConnection != nullptr)
        probe.Close(madeConnection);
}

bool PointerWatch::Connected()
{
    if (connection != nullptr)
        return true;
    if (failed)
        return false;
    if (!connecting.joinable()) {
        connecting = std::thread([this] {
            madeConnection = probe.Open();
            connectingDone.store(true, std::memory_order_release);
        });
        return false;
    }
    if (!connectingDone.load(std::memory_order_acquire))
        return false;
    connecting.join();
    if (madeConnection == nullptr || xcb_connection_has_error(madeConnection) != 0) {
        failed = true;
        return false;
    }
    connection = madeConnection;
    return true;
}

bool PointerWatch::DropLateAnswer()
{
    if (!lateAnswer)
        return true;
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (xcb_poll_for_reply(connection, lateSequence, &reply, &error) == 0)
        return false;
    std::free(reply);
    std::free(error);
    lateAnswer = false;
    return true;
}

PointerWatch::Where PointerWatch::Pointer(std::uint32_t window, unsigned width, unsigned height)
{
    if (!Connected() || xcb_connection_has_error(connection) != 0 || !DropLateAnswer())
        return Where::Unknown;

    const xcb_query_pointer_cookie_t cookie = xcb_query_pointer(connection, window);
    xcb_flush(connection);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wait);
    void* answer = nullptr;
    xcb_generic_error_t* error = nullptr;
    while (xcb_poll_for_reply(connection, cookie.sequence, &answer, &error) == 0) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            lateAnswer = true;
            lateSequence = cookie.sequence;
            return Where::Unknown;
        }
        pollfd socket{xcb_get_file_descriptor(connection), POLLIN, 0};
        ::poll(&socket, 1, static_cast<int>(left.count()));
    }
    std::free(error);
    const auto* reply = static_cast<xcb_query_pointer_reply_t*>(answer);
    if (reply == nullptr)
        return Where::Unknown;
    const bool inside = reply->same_screen != 0 && reply->win_x >= 0 && reply->win_y >= 0 &&
                        static_cast<unsigned>(reply->win_x) < width && static_cast<unsigned>(reply->win_y) < height;
    std::free(answer);
    return inside ? Where::Inside : Where::Outside;
}

}  // namespace DISTRHO
