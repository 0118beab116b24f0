#include "editor/logic/clipboard_paste.h"

#include "xclient/clipboard_text.h"
#include "xclient/x_wire.h"

#include <utility>

namespace DISTRHO {

ClipboardPaste::~ClipboardPaste()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    asking.notify_all();
    // A connect or an owner that holds its answer back ends at the cut.
    probe.Cut();
    if (reading.joinable())
        reading.join();
}

bool ClipboardPaste::Started()
{
    if (reading.joinable())
        return true;
    try {
        reading = std::thread([this] { Read(); });
    } catch (...) {
        return false;
    }
    return true;
}

void ClipboardPaste::Ask()
{
    std::lock_guard<std::mutex> lock(mutex);
    askedAt = Clock::now();
    awaited = ++asked;
    // Without a thread the ask is given up as soon as it is looked for.
    if (!Started())
        askedAt -= patience;
    asking.notify_all();
}

std::optional<std::string> ClipboardPaste::Answer()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (awaited == 0)
        return std::nullopt;
    if (answered == awaited) {
        awaited = 0;
        return std::exchange(answer, std::string());
    }
    if (Clock::now() - askedAt < patience)
        return std::nullopt;
    awaited = 0;
    return std::string();
}

void ClipboardPaste::Read()
{
    for (;;) {
        std::uint64_t number = 0;
        Clock::time_point until;
        {
            std::unique_lock<std::mutex> lock(mutex);
            asking.wait(lock, [this] { return stopping || asked != taken; });
            if (stopping)
                return;
            number = taken = asked;
            until = askedAt + patience;
        }
        std::string text = ReadOnce(until);
        std::lock_guard<std::mutex> lock(mutex);
        // An answer to an ask that a later one replaced is not the user's.
        if (number == asked) {
            answered = number;
            answer = std::move(text);
        }
    }
}

// Nothing may leave the thread: memory short pastes nothing.
std::string ClipboardPaste::ReadOnce(Clock::time_point until)
{
    try {
        korvane::ProbeSession session(probe);
        korvane::XWire* wire = session.Wire();
        if (wire == nullptr)
            return {};
        wire->SetDeadline(until);
        return korvane::ReadClipboardText(*wire, maxBytes, until);
    } catch (...) {
        return {};
    }
}

}  // namespace DISTRHO
