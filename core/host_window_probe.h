#pragma once

#include "xclient/probe_connection.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace korvane {

struct TimerCore;

// The look for the host window's title on a thread of its own: a tick only
// asks for it and never waits on the X server, so that the tick that sees
// START or STOP runs on time whatever the display does. What the look finds
// goes into the core's project name. The thread runs from Start to the
// owner's end, whose destruction cuts the connection in flight instead of
// waiting for the server.
class HostWindowProbe {
public:
    explicit HostWindowProbe(TimerCore& core) : core(core) {}
    ~HostWindowProbe();
    HostWindowProbe(const HostWindowProbe&) = delete;
    HostWindowProbe& operator=(const HostWindowProbe&) = delete;

    // Throws when the thread cannot start.
    void Start();
    // Asks for a look; one asked while another runs follows it. Allocates
    // nothing; without the thread, nothing is looked for.
    void Request();

private:
    void Run();

    TimerCore& core;
    ProbeConnection connection;
    std::mutex mutex;
    std::condition_variable wake;
    bool requested = false;  // under `mutex`
    bool stopping = false;   // under `mutex`
    std::thread thread;
};

}  // namespace korvane
