#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "xclient/probe_connection.h"

namespace DISTRHO {

// What the editor asks the X server of DISPLAY, from its idle calls and
// when a dialog opens, without ever waiting on the server: where the
// pointer is (the framework drops the event that tells a window the pointer
// has left it), and which top-level window holds the editor's. The
// connection lives on a thread of the watch's own, which asks the server
// the latest question of the idle calls; a call waits for its answer at
// most `answerWait` seconds, and only while the thread has a connection.
// A connection that fails or breaks is made again after a pause that grows
// with each failure in a row. Destruction cuts the connection instead of
// waiting for the server. An answer that comes later is thrown away, since
// the pointer may have moved since then.
class PointerWatch {
public:
    enum class Where { Unknown, Inside, Outside };

    explicit PointerWatch(double answerWait = 0.002) : wait(answerWait) {}
    ~PointerWatch();
    PointerWatch(const PointerWatch&) = delete;
    PointerWatch& operator=(const PointerWatch&) = delete;

    // Whether the pointer lies within the `width` x `height` pixels of X
    // window `window`. Unknown while there is no connection, and while the
    // server keeps an answer back.
    Where Pointer(std::uint32_t window, unsigned width, unsigned height);

    // The top-level window that holds `window` (see FindTopLevel), once
    // the thread has found it; until then `window` itself, and the thread
    // is asked to find it. Found once and kept.
    std::uint32_t TopLevel(std::uint32_t window);

private:
    struct Question {
        std::uint32_t window = 0;
        unsigned width = 0;
        unsigned height = 0;
    };

    // Starts the thread unless it runs; false when it cannot. Called with
    // `mutex` held.
    bool Started();
    // The watching thread.
    void Watch();
    // Until the thread has something to ask and the pause after the last
    // failure has passed; false when the watch ends.
    bool AwaitWork();
    bool HasWork() const;
    // Answers questions over `wire` until it breaks or the watch ends.
    void Serve(korvane::XWire& wire);
    void Publish(std::uint64_t number, Where where);
    // Asks question `number` where the pointer is.
    void AskPointer(korvane::XWire& wire, const Question& asking, std::uint64_t number);
    void LookUpTopLevel(korvane::XWire& wire, std::uint32_t window);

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
    // Under `mutex`: the window whose top-level window is asked for, and
    // the one it was found for.
    std::uint32_t topLevelAsked = 0;
    std::uint32_t topLevelFoundFor = 0;
    std::uint32_t topLevel = 0;
    bool connected = false;
    bool stopping = false;
    std::thread watching;
};

}  // namespace DISTRHO
