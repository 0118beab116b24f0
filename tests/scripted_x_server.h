#pragma once

// A stand-in X server that answers the host-window probe's requests from a
// world of two windows (the root and one titled window of this process), and
// misbehaves in one chosen way: it lies about lengths, answers too much,
// refuses the client, or says nothing at all. Clients are served one after
// another on the fake's one thread.

#include "tests/fake_x_display.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace korvane::testing {

enum class Behaviour {
    Honest,
    // Events that nobody asked for before every reply.
    Chatty,
    // Answers the first request with events, without end.
    Flooding,
    // Takes connections and never answers.
    Silent,
    // Accepts the handshake, then never answers a request.
    StallsAfterSetup,
    // Never takes a connection, and its accept queue is full.
    NeverAccepts,
    Refuses,
    // The setup names a screen that it does not hold.
    LyingScreens,
    // The title claims 0x7fffffff bytes in a 32-byte reply.
    LyingTitleLength,
    // The pid property claims a value that the reply does not hold.
    LyingPidLength,
    // The root claims 65535 children in a 32-byte reply.
    LyingChildCount,
    // A reply claims 16 GB.
    LyingReplyLength,
    // A title of 64 KB, its lengths honest, beyond the 4 KB asked for.
    HugeTitle,
    // A title of exactly 4 KB, with more of it left on the server.
    FullTitle,
    // The root has 65535 children.
    WideTree,
    // Every window has 200 children.
    BranchingTree,
};

class ScriptedXServer : public FakeXDisplay {
public:
    static constexpr char kTitle[] = "Fake Song - Host";
    static constexpr std::size_t kFullTitleBytes = 4096;

    // Each place of listening has display numbers of its own, so that the
    // fakes of tests that run at the same time never share a number: a
    // socket file would take the client of another's abstract name.
    explicit ScriptedXServer(Behaviour behaviour, Listen where = Listen::Abstract, int first = 0)
        : FakeXDisplay(first > 0 ? first : where == Listen::Abstract ? 49000 : where == Listen::File ? 51000 : 53000,
                       where, behaviour == Behaviour::NeverAccepts ? 0 : 8), behaviour(behaviour)
    {
        if (behaviour == Behaviour::NeverAccepts) {
            // One waiting client fills a queue of none.
            if (!Display().empty())
                held.push_back(ConnectClient());
            return;
        }
        Start([this] { Serve(); });
    }
    ~ScriptedXServer() { HangUp(); }

    int Connections() const { return connections.load(); }
    // A client's request is waiting for an answer that will not come.
    bool Stalled() const { return stalled.load(); }
    // Clients that hung up while the fake still ran.
    int ClientsGone() const { return clientsGone.load(); }
    // The cookie data of the last client's setup.
    std::string ReceivedCookie()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return cookie;
    }

    // Closes every connection, which ends any read waiting on one of them.
    void HangUp()
    {
        Stop();
        for (const int fd : held)
            if (fd >= 0)
                ::close(fd);
        held.clear();
    }

private:
    static constexpr std::uint32_t kRoot = 0x100;
    static constexpr std::uint32_t kOwnWindow = 0x200;
    static constexpr std::uint32_t kPidAtom = 300;
    static constexpr std::uint32_t kNameAtom = 301;
    static constexpr std::uint32_t kUtf8Atom = 302;

    using Bytes = std::vector<std::uint8_t>;

    static void Put16(Bytes& out, std::size_t at, std::uint32_t value)
    {
        out[at] = static_cast<std::uint8_t>(value);
        out[at + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    static void Put32(Bytes& out, std::size_t at, std::uint32_t value)
    {
        Put16(out, at, value & 0xffff);
        Put16(out, at + 2, value >> 16);
    }
    static std::uint32_t Get16(const Bytes& in, std::size_t at) { return in[at] | in[at + 1] << 8; }
    static std::uint32_t Get32(const Bytes& in, std::size_t at) { return Get16(in, at) | Get16(in, at + 2) << 16; }

    void Serve()
    {
        for (int fd = AcceptClient(); fd >= 0; fd = AcceptClient()) {
            ++connections;
            if (behaviour == Behaviour::Silent) {
                held.push_back(fd);
                continue;
            }
            Converse(fd);
            ::close(fd);
        }
    }

    // Waits for data while the fake runs; false when the client is gone.
    bool Read(int fd, Bytes& out, std::size_t size)
    {
        out.assign(size, 0);
        std::size_t got = 0;
        while (got < size && !Stopping()) {
            pollfd waiting{fd, POLLIN, 0};
            if (::poll(&waiting, 1, 20) != 1)
                continue;
            const ssize_t count = ::read(fd, out.data() + got, size - got);
            if (count <= 0)
                return false;
            got += static_cast<std::size_t>(count);
        }
        return got == size;
    }

    static bool Write(int fd, const Bytes& bytes)
    {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t count = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (count <= 0)
                return false;
            sent += static_cast<std::size_t>(count);
        }
        return true;
    }

    void Converse(int fd)
    {
        Bytes in;
        if (!Read(fd, in, 12))
            return;
        const std::size_t nameBytes = (Get16(in, 6) + 3) & ~3u;
        const std::size_t dataLength = Get16(in, 8);
        Bytes auth;
        if (!Read(fd, auth, nameBytes + ((dataLength + 3) & ~3u)))
            return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            cookie.assign(auth.begin() + nameBytes, auth.begin() + nameBytes + dataLength);
        }
        if (!Write(fd, SetupAnswer()) || behaviour == Behaviour::Refuses)
            return;
        if (behaviour == Behaviour::StallsAfterSetup)
            return Hold(fd);
        for (std::uint32_t sequence = 1;; ++sequence) {
            Bytes request;
            if (!Read(fd, in, 4) || !Read(fd, request, 4 * Get16(in, 2) - 4))
                return;
            request.insert(request.begin(), in.begin(), in.end());
            if (behaviour == Behaviour::Chatty && !Write(fd, Bytes(32, 12)))
                return;
            // Until the client hangs up.
            while (behaviour == Behaviour::Flooding && Write(fd, Bytes(32 * 64, 12))) {
            }
            if (!Write(fd, Answer(request, sequence & 0xffff)))
                return;
        }
    }

    // Takes the client's requests and answers none, until the client hangs up.
    void Hold(int fd)
    {
        Bytes request;
        while (Read(fd, request, 4))
            stalled = true;
        if (!Stopping())
            ++clientsGone;
    }

    Bytes SetupAnswer() const
    {
        if (behaviour == Behaviour::Refuses) {
            const std::string reason = "No protocol specified\n";
            Bytes answer(8 + 24, 0);
            answer[1] = static_cast<std::uint8_t>(reason.size());
            Put16(answer, 6, 6);
            std::copy(reason.begin(), reason.end(), answer.begin() + 8);
            return answer;
        }
        // No vendor and no pixmap formats; one screen of 40 bytes, its root first.
        const bool lying = behaviour == Behaviour::LyingScreens;
        Bytes answer(8 + 32 + (lying ? 0 : 40), 0);
        answer[0] = 1;
        Put16(answer, 2, 11);
        Put16(answer, 6, static_cast<std::uint32_t>((answer.size() - 8) / 4));
        answer[8 + 20] = 1;
        if (!lying)
            Put32(answer, 8 + 32, kRoot);
        return answer;
    }

    // A reply head with `tail` after it, its length honest unless given.
    static Bytes Reply(std::uint32_t sequence, const Bytes& tail, std::int64_t claimedLength = -1)
    {
        const std::size_t units = (tail.size() + 3) / 4;
        Bytes reply(32 + 4 * units, 0);
        reply[0] = 1;
        Put16(reply, 2, sequence);
        Put32(reply, 4, static_cast<std::uint32_t>(claimedLength >= 0 ? claimedLength : units));
        std::copy(tail.begin(), tail.end(), reply.begin() + 32);
        return reply;
    }

    Bytes Answer(const Bytes& request, std::uint32_t sequence)
    {
        switch (request[0]) {
        case 16: {  // InternAtom
            const std::string name(request.begin() + 8, request.begin() + 8 + Get16(request, 4));
            Bytes reply = Reply(sequence, {});
            Put32(reply, 8, name == "_NET_WM_PID" ? kPidAtom : name == "_NET_WM_NAME" ? kNameAtom : kUtf8Atom);
            return reply;
        }
        case 20:  // GetProperty
            return Property(sequence, Get32(request, 4), Get32(request, 8));
        case 3: {  // GetWindowAttributes
            Bytes reply = Reply(sequence, Bytes(12, 0));
            reply[26] = 2;  // viewable
            return reply;
        }
        case 14: {  // GetGeometry
            Bytes reply = Reply(sequence, {});
            Put16(reply, 16, 300);
            Put16(reply, 18, 200);
            return reply;
        }
        case 15:  // QueryTree
            return Children(sequence, Get32(request, 4));
        default:
            return Bytes(32, 0);  // an error
        }
    }

    Bytes Property(std::uint32_t sequence, std::uint32_t window, std::uint32_t property)
    {
        const bool own = window == kOwnWindow;
        Bytes value;
        std::uint8_t format = 8;
        std::int64_t valueLength = -1;
        if (property == kPidAtom && own) {
            format = 32;
            value.resize(4);
            Put32(value, 0, static_cast<std::uint32_t>(getpid()));
            if (behaviour == Behaviour::LyingPidLength) {
                value.clear();
                valueLength = 1;
            }
        } else if (property == kNameAtom && own) {
            value.assign(kTitle, kTitle + sizeof kTitle - 1);
            if (behaviour == Behaviour::HugeTitle)
                value.assign(64 * 1024, 'h');
            if (behaviour == Behaviour::FullTitle)
                value.assign(kFullTitleBytes, 'f');
            if (behaviour == Behaviour::LyingTitleLength) {
                value.clear();
                valueLength = 0x7fffffff;
            }
        }
        const bool huge = behaviour == Behaviour::LyingReplyLength && property == kNameAtom;
        Bytes reply = Reply(sequence, value, huge ? 0xffffffffLL : -1);
        reply[1] = value.empty() && valueLength < 0 ? 0 : format;
        const std::uint32_t units = static_cast<std::uint32_t>(value.size()) / (format / 8);
        Put32(reply, 16, valueLength >= 0 ? static_cast<std::uint32_t>(valueLength) : units);
        if (behaviour == Behaviour::FullTitle && property == kNameAtom && own)
            Put32(reply, 12, 100);  // bytes after
        return reply;
    }

    Bytes Children(std::uint32_t sequence, std::uint32_t window)
    {
        std::vector<std::uint32_t> children;
        if (behaviour == Behaviour::WideTree && window == kRoot)
            children.resize(65535);
        else if (behaviour == Behaviour::BranchingTree)
            children.resize(200);
        else if (window == kRoot)
            children.push_back(kOwnWindow);
        for (std::size_t i = 0; i < children.size() && children[0] != kOwnWindow; ++i)
            children[i] = nextWindow++;
        Bytes tail(4 * children.size());
        for (std::size_t i = 0; i < children.size(); ++i)
            Put32(tail, 4 * i, children[i]);
        const bool lying = behaviour == Behaviour::LyingChildCount && window == kRoot;
        Bytes reply = Reply(sequence, lying ? Bytes() : tail);
        Put16(reply, 16, lying ? 65535 : static_cast<std::uint32_t>(children.size()));
        return reply;
    }

    const Behaviour behaviour;
    std::atomic<int> connections{0};
    std::atomic<bool> stalled{false};
    std::atomic<int> clientsGone{0};
    std::vector<int> held;
    std::uint32_t nextWindow = 0x1000;
    std::mutex mutex;
    std::string cookie;
};

}  // namespace korvane::testing
