#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "core/probe_connection.h"

struct xcb_connection_t;

namespace DISTRHO {

// Where the pointer is as the X server of DISPLAY tells it, asked from the
// editor's idle calls: the framework drops the event that tells a window the
// pointer has left it. Nothing here waits without a deadline: the connection
// is made on a thread of its own, which destruction cuts off, and a question
// waits for its answer at most `answerWait` seconds. An answer that comes
// later is thrown away at the next call, since the pointer may have moved
// since then.
class PointerWatch {
public:
    enum class Where { Unknown, Inside, Outside };

    explicit PointerWatch(double answerWait = 0.002) : wait(answerWait) {}
    ~PointerWatch();
    PointerWatch(const PointerWatch&) = delete;
    PointerWatch& operator=(const PointerWatch&) = delete;

    // Whether the pointer lies within the `width` x `height` pixels of X
    // window `window`. Unknown while the connection is being made, when
    // there is none, and while the server keeps an answer back.
    Where Pointer(std::uint32_t window, unsigned width, unsigned height);

private:
    // True once a connection is there to ask.
    bool Connected();
    // Reads a late answer if it came; true when none is outstanding any more.
    bool DropLateAnswer();

    double wait;
    korvane::ProbeConnection probe;
    std::thread connecting;
    std::atomic<bool> connectingDone{false};
    xcb_connection_t* madeConnection = nullptr;  // written by `connecting`
    xcb_connection_t* connection = nullptr;
    bool failed = false;
    bool lateAnswer = false;
    unsigned lateSequence = 0;
};

}  // namespace DISTRHO
