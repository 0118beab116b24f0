#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "core/probe_connection.h"

namespace DISTRHO {

// Where the pointer is as the X server of DISPLAY tells it, asked from the
// editor's idle calls: the framework drops the event that tells a window the
// pointer has left it. The connection lives on a thread of the watch's own,
// which asks the server the latest question of the idle calls; a call waits
// for its answer at most `answerWait` seconds, and destruction cuts the
// connection instead of waiting for the server. An answer that comes later
// is thrown away, since the pointer may have moved since then.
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
    struct Question {
        std::uint32_t window = 0;
        unsigned width = 0;
        unsigned height = 0;
    };

    // The watching thread.
    void Watch();
    // Answers questions over `wire` until it breaks or the watch ends; true
    // when it answered any, so that a new connection may do better.
    bool Serve(korvane::XWire& wire);
    void Publish(std::uint64_t number, Where where);

    double wait;
    korvane::ProbeConnection probe;
    std::mutex mutex;
    std::condition_variable questionAsked;
    std::condition_variable answerGiven;
    // Under `mutex`: the latest question and its number, the number of the
    // one the thread took last, and the answer to the one it answered last.
    Question question;
    std::uint64_t asked = 0;
    std::uint64_t taken = 0;
    std::uint64_t answered = 0;
    Where answer = Where::Unknown;
    bool stopping = false;
    std::thread watching;
};

}  // namespace DISTRHO
