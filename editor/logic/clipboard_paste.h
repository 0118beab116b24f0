#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "xclient/probe_connection.h"

namespace DISTRHO {

// The clipboard's text for a paste, read on a thread of its own over a
// connection of its own to the X server of DISPLAY. The framework's paste
// waits on the window's X connection, where an answer without data ends a
// host that keeps Xlib's default error handler and an incremental one
// hands back the text of an earlier paste; and an owner that lives on the
// host's UI thread (this or another editor, the host itself) can only
// answer while that thread is free. So the UI thread only asks and later
// looks for the answer, never waiting.
class ClipboardPaste {
public:
    using Clock = std::chrono::steady_clock;

    // A text longer than `maxBytes` pastes nothing; an answer that has not
    // come `patience` after the ask is given up.
    explicit ClipboardPaste(Clock::duration patience = std::chrono::seconds(2),
                            std::size_t maxBytes = std::size_t{1} << 20)
        : patience(patience), maxBytes(maxBytes)
    {
    }
    ~ClipboardPaste();
    ClipboardPaste(const ClipboardPaste&) = delete;
    ClipboardPaste& operator=(const ClipboardPaste&) = delete;

    // Asks for what the clipboard holds now; an earlier ask that is still
    // awaited is dropped.
    void Ask();
    // The answer to the latest ask, once: its text, or empty when the
    // clipboard had none, it could not be read or the answer did not come
    // in time. Nothing while the answer is still awaited, or nothing was
    // asked.
    std::optional<std::string> Answer();

private:
    bool Started();
    void Read();
    std::string ReadOnce(Clock::time_point until);

    const Clock::duration patience;
    const std::size_t maxBytes;
    korvane::ProbeConnection probe;
    std::mutex mutex;
    std::condition_variable asking;
    // Under `mutex`: the latest ask and when it came, the one the thread
    // took last, the one awaited (0 once answered or given up) and the
    // thread's latest answer.
    std::uint64_t asked = 0;
    Clock::time_point askedAt{};
    std::uint64_t taken = 0;
    std::uint64_t awaited = 0;
    std::uint64_t answered = 0;
    std::string answer;
    bool stopping = false;
    std::thread reading;
};

}  // namespace DISTRHO
