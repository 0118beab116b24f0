#include "editor/logic/pointer_watch.h"

#include "core/x_protocol.h"

#include <chrono>

namespace DISTRHO {
namespace {

// A server that keeps an answer back this long is given up: the idle calls
// have long stopped waiting for it.
constexpr std::chrono::seconds kAnswerDeadline{1};

PointerWatch::Where Placed(const korvane::xproto::Bytes& reply, unsigned width, unsigned height)
{
    const auto place = korvane::xproto::PointerOf(reply);
    if (!place)
        return PointerWatch::Where::Unknown;
    const bool inside = place->sameScreen && place->x >= 0 && place->y >= 0 &&
                        static_cast<unsigned>(place->x) < width && static_cast<unsigned>(place->y) < height;
    return inside ? PointerWatch::Where::Inside : PointerWatch::Where::Outside;
}

}  // namespace

PointerWatch::~PointerWatch()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    questionAsked.notify_all();
    // A connect, handshake or answer the server holds up ends at the cut.
    probe.Cut();
    if (watching.joinable())
        watching.join();
}

PointerWatch::Where PointerWatch::Pointer(std::uint32_t window, unsigned width, unsigned height)
{
    std::unique_lock<std::mutex> lock(mutex);
    if (!watching.joinable())
        watching = std::thread([this] { Watch(); });
    // A question the thread has not taken yet is replaced, not queued.
    question = {window, width, height};
    const std::uint64_t number = ++asked;
    questionAsked.notify_all();
    if (!answerGiven.wait_for(lock, std::chrono::duration<double>(wait), [&] { return answered == number; }))
        return Where::Unknown;
    return answer;
}

void PointerWatch::Watch()
{
    for (;;) {
        korvane::ProbeSession session(probe);
        if (session.Wire() == nullptr || !Serve(*session.Wire()))
            return;
    }
}

bool PointerWatch::Serve(korvane::XWire& wire)
{
    bool answeredAny = false;
    for (;;) {
        Question asking;
        std::uint64_t number = 0;
        {
            std::unique_lock<std::mutex> lock(mutex);
            questionAsked.wait(lock, [this] { return stopping || asked != taken; });
            if (stopping)
                return false;
            asking = question;
            number = taken = asked;
        }
        wire.SetDeadline(std::chrono::steady_clock::now() + kAnswerDeadline);
        const std::uint16_t sequence = wire.Queue(korvane::xproto::QueryPointerRequest(asking.window));
        korvane::xproto::Bytes reply;
        switch (wire.Await(sequence, korvane::xproto::kHeaderBytes, reply)) {
        case korvane::XWire::Answer::Reply:
            Publish(number, Placed(reply, asking.width, asking.height));
            break;
        case korvane::XWire::Answer::Error:
            // The window is gone, or not yet there.
            Publish(number, Where::Unknown);
            break;
        case korvane::XWire::Answer::Broken:
            return answeredAny;
        }
        answeredAny = true;
    }
}

void PointerWatch::Publish(std::uint64_t number, Where where)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        answered = number;
        answer = where;
    }
    answerGiven.notify_all();
}

}  // namespace DISTRHO
