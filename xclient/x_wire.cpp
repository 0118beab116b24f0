#include "xclient/x_wire.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace korvane {
namespace {

// The most the probe asks for at once: replies and events in the socket
// beyond this are a server that does not follow its requests.
constexpr std::size_t kMaxUnreadBytes = std::size_t{4} << 20;
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kSetupHeadBytes = 8;
// Events the probe never asked for are skipped; one larger than this is not
// an X server's.
constexpr std::uint64_t kMaxEventBytes = 64 * 1024;
// A server sends a client few events it did not select; this many before one
// answer is a flood, which would cost the probe's thread its whole deadline.
constexpr int kMaxSkippedEvents = 4096;

}  // namespace

XWire::XWire(int socket, std::chrono::steady_clock::time_point deadline) : socket(socket), deadline(deadline) {}

XWire::Setup XWire::Handshake(const std::string& authName, const std::string& authData)
{
    const xproto::Bytes request = xproto::SetupRequest(authName, authData);
    output.insert(output.end(), request.begin(), request.end());
    if (!Flush() || !Fill(kSetupHeadBytes))
        return Setup::Broken;
    const xproto::SetupHead head = xproto::ReadSetupHead(input.data() + consumed);
    if (head.status != 1) {
        Fail();
        return Setup::Refused;
    }
    // At most 256 KB, by the 16 bits that count it.
    if (!Fill(kSetupHeadBytes + head.bodyBytes))
        return Setup::Broken;
    const auto body = input.begin() + static_cast<std::ptrdiff_t>(consumed + kSetupHeadBytes);
    const xproto::Bytes setup(body, body + static_cast<std::ptrdiff_t>(head.bodyBytes));
    root = xproto::FirstRoot(setup);
    resourceId = xproto::FirstResourceId(setup);
    Consume(kSetupHeadBytes + head.bodyBytes);
    return Setup::Accepted;
}

std::uint16_t XWire::Queue(const xproto::Bytes& request)
{
    output.insert(output.end(), request.begin(), request.end());
    return ++lastSequence;
}

xproto::Bytes XWire::ReplyTo(std::uint16_t sequence, std::size_t maxReplyBytes)
{
    xproto::Bytes reply;
    if (Await(sequence, maxReplyBytes, reply) != Answer::Reply)
        reply.clear();
    return reply;
}

XWire::Answer XWire::Await(std::uint16_t sequence, std::size_t maxReplyBytes, xproto::Bytes& reply)
{
    if (!Flush())
        return Answer::Broken;
    for (int skipped = 0;; ++skipped) {
        if (!Fill(xproto::kHeaderBytes))
            return Answer::Broken;
        const std::uint8_t* head = input.data() + consumed;
        const xproto::AnswerKind kind = xproto::KindOf(head);
        const std::uint64_t tail = xproto::TailBytes(head);
        if (kind == xproto::AnswerKind::Event) {
            if (skipped == kMaxSkippedEvents || tail > kMaxEventBytes || !Fill(xproto::kHeaderBytes + tail))
                return Fail(), Answer::Broken;
            Consume(xproto::kHeaderBytes + tail);
            continue;
        }
        // Every request awaited in order: an answer to any other is a
        // server out of step.
        if (xproto::SequenceOf(head) != sequence)
            return Fail(), Answer::Broken;
        if (kind == xproto::AnswerKind::Error) {
            Consume(xproto::kHeaderBytes);
            return Answer::Error;
        }
        if (xproto::kHeaderBytes + tail > maxReplyBytes || !Fill(xproto::kHeaderBytes + tail))
            return Fail(), Answer::Broken;
        const auto begin = input.begin() + static_cast<std::ptrdiff_t>(consumed);
        reply.assign(begin, begin + static_cast<std::ptrdiff_t>(xproto::kHeaderBytes + tail));
        Consume(reply.size());
        return Answer::Reply;
    }
}

XWire::EventWait XWire::AwaitEvent(std::uint8_t code, std::chrono::steady_clock::time_point until,
                                   xproto::Bytes& event)
{
    if (!Flush())
        return EventWait::Broken;
    const auto limit = std::min(until, deadline);
    for (int skipped = 0;; ++skipped) {
        while (held - consumed < xproto::kHeaderBytes) {
            const Ready ready = Poll(POLLIN, limit);
            if (ready == Ready::Late && until <= deadline)
                return EventWait::TimedOut;
            if (ready != Ready::Yes || !Receive())
                return Fail(), EventWait::Broken;
        }
        const std::uint8_t* head = input.data() + consumed;
        const std::uint64_t tail = xproto::TailBytes(head);
        if (xproto::KindOf(head) != xproto::AnswerKind::Event || skipped == kMaxSkippedEvents ||
            tail > kMaxEventBytes)
            return Fail(), EventWait::Broken;
        if ((head[0] & 0x7f) == code && tail == 0) {
            event.assign(head, head + xproto::kHeaderBytes);
            Consume(xproto::kHeaderBytes);
            return EventWait::Event;
        }
        if (!Fill(xproto::kHeaderBytes + tail))
            return EventWait::Broken;
        Consume(xproto::kHeaderBytes + tail);
    }
}

// Reads while it writes: a server whose answers to the first requests find
// no reader may stop taking the later ones.
bool XWire::Flush()
{
    std::size_t sent = 0;
    while (!broken && sent < output.size()) {
        const ssize_t count =
            ::send(socket, output.data() + sent, output.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (count > 0) {
            sent += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return Fail();
        if (!WaitFor(POLLOUT | POLLIN))
            return false;
        if (!Receive())
            return false;
    }
    output.clear();
    return !broken;
}

bool XWire::Fill(std::size_t size)
{
    if (size > kMaxUnreadBytes)
        return Fail();
    while (!broken && held - consumed < size) {
        if (!WaitFor(POLLIN) || !Receive())
            return false;
    }
    return !broken;
}

bool XWire::Receive()
{
    if (consumed > 0) {
        std::copy(input.begin() + static_cast<std::ptrdiff_t>(consumed),
                  input.begin() + static_cast<std::ptrdiff_t>(held), input.begin());
        held -= consumed;
        consumed = 0;
    }
    const std::size_t room = std::min(kReadChunk, kMaxUnreadBytes - held);
    if (room == 0)
        return Fail();
    // Grows to what the largest exchange needs and is reused from then on.
    if (input.size() < held + room)
        input.resize(held + room);
    const ssize_t count = ::recv(socket, input.data() + held, room, MSG_DONTWAIT);
    if (count > 0)
        held += static_cast<std::size_t>(count);
    if (count > 0 || (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)))
        return true;
    // The server hung up, or a cut shut the socket down.
    return Fail();
}

bool XWire::WaitFor(short events)
{
    return Poll(events, deadline) == Ready::Yes || Fail();
}

XWire::Ready XWire::Poll(short events, std::chrono::steady_clock::time_point limit) const
{
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return Ready::Late;
        pollfd waiting{socket, events, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
        if (ready > 0)
            return Ready::Yes;
        if (ready < 0 && errno != EINTR)
            return Ready::Failed;
    }
}

void XWire::Consume(std::size_t size) { consumed += size; }

bool XWire::Fail()
{
    broken = true;
    return false;
}

}  // namespace korvane
