#pragma once

#include "xclient/x_protocol.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace korvane {

// The probe's exchange with an X server over a socket that stays the
// caller's. Requests queue up and go out together when an answer is awaited,
// and answers are taken in the order of their requests. Whatever the server
// sends, no more than a bounded amount of it is held in memory, no wait
// outlasts the deadline, and a flood of events nobody asked for breaks the
// wire at once; once anything goes wrong the wire stays broken.
class XWire {
public:
    XWire(int socket, std::chrono::steady_clock::time_point deadline);
    XWire(const XWire&) = delete;
    XWire& operator=(const XWire&) = delete;

    enum class Setup { Accepted, Refused, Broken };
    // The server's reason for a refusal is not read: it is the server's
    // text, and the host's users have no use for it on its standard error.
    Setup Handshake(const std::string& authName, const std::string& authData);
    // The root window of the first screen of an accepted setup.
    std::optional<std::uint32_t> Root() const { return root; }
    // An id this client may give a resource of its own, the same each time:
    // the one resource a short exchange makes.
    std::optional<std::uint32_t> ResourceId() const { return resourceId; }

    // Queues a request that has a reply; the number to await it by.
    std::uint16_t Queue(const xproto::Bytes& request);

    enum class Answer { Reply, Error, Broken };
    // The answer to request `sequence`, which is the oldest one not yet
    // awaited. A reply longer than `maxReplyBytes` breaks the wire.
    Answer Await(std::uint16_t sequence, std::size_t maxReplyBytes, xproto::Bytes& reply);
    // The reply to `sequence` as Await gives it; empty when the server
    // answered with an error (a window that vanished meanwhile) or the wire
    // broke, which every reader of a reply takes as no answer.
    xproto::Bytes ReplyTo(std::uint16_t sequence, std::size_t maxReplyBytes);

    enum class EventWait { Event, TimedOut, Broken };
    // The next event of `code`, sent by the server or by another client,
    // into `event` (its 32 bytes); every other event is skipped. Every
    // request before it must have been awaited: a reply or an error now is a
    // server out of step, or a failed request. Waiting ends at `until`
    // without breaking the wire, as another client that never answers is
    // not the server's fault; the wire's deadline still holds.
    EventWait AwaitEvent(std::uint8_t code, std::chrono::steady_clock::time_point until, xproto::Bytes& event);

    // Moves the deadline of the waits to come, for a wire that outlives
    // one exchange.
    void SetDeadline(std::chrono::steady_clock::time_point until) { deadline = until; }

    bool Broken() const { return broken; }
    // Gives up on a server whose answers go beyond what the caller takes.
    void Abandon() { broken = true; }

private:
    bool Flush();
    // Until the unread input holds `size` bytes.
    bool Fill(std::size_t size);
    // Reads what the socket has; false when nothing more will come.
    bool Receive();
    bool WaitFor(short events);
    enum class Ready { Yes, Late, Failed };
    // Whether the socket is ready for `events` before `limit`; breaks
    // nothing itself.
    Ready Poll(short events, std::chrono::steady_clock::time_point limit) const;
    void Consume(std::size_t size);
    bool Fail();

    int socket;
    std::chrono::steady_clock::time_point deadline;
    xproto::Bytes output;
    // Bytes [consumed, held) of input are read and not yet taken.
    xproto::Bytes input;
    std::size_t held = 0;
    std::size_t consumed = 0;
    std::uint16_t lastSequence = 0;
    std::optional<std::uint32_t> root;
    std::optional<std::uint32_t> resourceId;
    bool broken = false;
};

}  // namespace korvane
