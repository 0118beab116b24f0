#include "core/host_window_probe.h"

#include "core/project_name.h"
#include "xclient/window_search.h"

#include <string>

namespace korvane {

HostWindowProbe::~HostWindowProbe()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    // A connect, handshake or walk the server holds up ends at the cut.
    connection.Cut();
    if (thread.joinable())
        thread.join();
}

void HostWindowProbe::Start()
{
    thread = std::thread(&HostWindowProbe::Run, this);
}

void HostWindowProbe::Request()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        requested = true;
    }
    wake.notify_all();
}

void HostWindowProbe::Run()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return requested || stopping; });
        if (stopping)
            return;
        requested = false;
        lock.unlock();
        // Nothing may leave the thread: a look that fails finds nothing.
        try {
            ApplyHostWindowTitle(core, FindHostWindowTitle(connection));
        } catch (...) {
        }
        lock.lock();
    }
}

}  // namespace korvane
