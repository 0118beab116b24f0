#include "editor/logic/pointer_watch.h"

#include "xclient/top_level_window.h"
#include "xclient/x_protocol.h"
#include "xclient/x_wire.h"

#include <chrono>

namespace DISTRHO {
namespace {

// A server that keeps an answer back this long is given up: the idle calls
// have long stopped waiting for it.
constexpr std::chrono::seconds kAnswerDeadline{1};
// The walk up to the top-level window takes a round trip for each level.
constexpr std::chrono::seconds kTopLevelDeadline{3};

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

bool PointerWatch::Started()
{
    if (watching.joinable())
        return true;
    // Without a thread there is no answer; the next call tries again.
    try {
        watching = std::thread([this] { Watch(); });
    } catch (...) {
        return false;
    }
    return true;
}

PointerWatch::Where PointerWatch::Pointer(std::uint32_t window, unsigned width, unsigned height)
{
    std::unique_lock<std::mutex> lock(mutex);
    if (!Started())
        return Where::Unknown;
    // A question the thread has not taken yet is replaced, not queued.
    question = {window, width, height};
    const std::uint64_t number = ++asked;
    questionAsked.notify_all();
    if (!connected)
        return Where::Unknown;
    if (!answerGiven.wait_for(lock, std::chrono::duration<double>(wait), [&] { return answered == number; }))
        return Where::Unknown;
    return answer;
}

std::uint32_t PointerWatch::TopLevel(std::uint32_t window)
{
    if (window == 0)
        return window;
    std::lock_guard<std::mutex> lock(mutex);
    if (topLevelFoundFor == window)
        return topLevel;
    if (topLevelAsked != window && Started()) {
        topLevelAsked = window;
        questionAsked.notify_all();
    }
    return window;
}

bool PointerWatch::HasWork() const
{
    return asked != taken || topLevelAsked != topLevelFoundFor;
}

bool PointerWatch::AwaitWork()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        if (stopping)
            return false;
        if (!HasWork()) {
            questionAsked.wait(lock);
            continue;
        }
        const auto retryAt = probe.RetryAt();
        if (std::chrono::steady_clock::now() >= retryAt)
            return true;
        questionAsked.wait_until(lock, retryAt);
    }
}

void PointerWatch::Watch()
{
    while (AwaitWork()) {
        korvane::ProbeSession session(probe);
        korvane::XWire* wire = session.Wire();
        if (wire == nullptr)
            continue;
        {
            std::lock_guard<std::mutex> lock(mutex);
            connected = true;
        }
        // Nothing may leave the thread. Memory short ends the connection,
        // and the next one comes after the pause of a failure.
        try {
            Serve(*wire);
        } catch (...) {
            wire->Abandon();
        }
        std::lock_guard<std::mutex> lock(mutex);
        connected = false;
    }
}

void PointerWatch::Serve(korvane::XWire& wire)
{
    for (;;) {
        Question asking;
        std::uint64_t number = 0;
        std::uint32_t lookUp = 0;
        {
            std::unique_lock<std::mutex> lock(mutex);
            questionAsked.wait(lock, [this] { return stopping || HasWork(); });
            if (stopping)
                return;
            if (topLevelAsked != topLevelFoundFor) {
                lookUp = topLevelAsked;
            } else {
                asking = question;
                number = taken = asked;
            }
        }
        if (lookUp != 0)
            LookUpTopLevel(wire, lookUp);
        else
            AskPointer(wire, asking, number);
        if (wire.Broken())
            return;
    }
}

void PointerWatch::AskPointer(korvane::XWire& wire, const Question& asking, std::uint64_t number)
{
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
        break;
    }
}

// What a walk the server broke off found is not kept: the next connection
// walks again.
void PointerWatch::LookUpTopLevel(korvane::XWire& wire, std::uint32_t window)
{
    wire.SetDeadline(std::chrono::steady_clock::now() + kTopLevelDeadline);
    const std::uint32_t found = korvane::FindTopLevel(wire, window);
    if (wire.Broken())
        return;
    std::lock_guard<std::mutex> lock(mutex);
    topLevelFoundFor = window;
    topLevel = found;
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
