#pragma once

// The common part of the tests' stand-ins for an X server: a socket listening
// where the X library looks for display N and one thread serving it until
// stopped. It listens on the abstract name (so no file is made), on the
// socket file, or on TCP port 6000 + N of the loopback address.

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>

namespace korvane::testing {

enum class Listen { Abstract, File, Tcp };

class FakeXDisplay {
public:
    FakeXDisplay(const FakeXDisplay&) = delete;
    FakeXDisplay& operator=(const FakeXDisplay&) = delete;

    // The DISPLAY value that reaches it; empty when no display number was
    // free, and after Stop.
    const std::string& Display() const { return display; }
    int Number() const { return number; }

protected:
    // Listens as the first free display from `first` on, among a thousand,
    // with room for `backlog` clients that it has not accepted yet.
    explicit FakeXDisplay(int first, Listen where = Listen::Abstract, int backlog = 8) : where(where)
    {
        if (where == Listen::File)
            ::mkdir("/tmp/.X11-unix", 01777);
        for (int candidate = first; candidate < first + 1000 && display.empty(); ++candidate) {
            listener = ::socket(where == Listen::Tcp ? AF_INET : AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (Bind(candidate) && ::listen(listener, backlog) == 0) {
                number = candidate;
                display = (where == Listen::Tcp ? "127.0.0.1:" : ":") + std::to_string(candidate);
            } else {
                ::close(listener);
            }
        }
    }

    // A derived class stops first, while its own members still live.
    ~FakeXDisplay() { Stop(); }

    template <typename Serve>
    void Start(Serve serve)
    {
        if (!display.empty())
            worker = std::thread(serve);
    }

    // Ends the serving thread and refuses new connections.
    void Stop()
    {
        stopping = true;
        if (worker.joinable())
            worker.join();
        if (!display.empty()) {
            ::close(listener);
            if (where == Listen::File)
                ::unlink(FilePath(number).c_str());
        }
        display.clear();
    }

    bool Stopping() const { return stopping.load(); }

    // A client of its own, which takes a place in the accept queue; -1 when
    // the queue is full.
    int ConnectClient() const
    {
        const int fd = ::socket(bound.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&bound), boundLength) == 0 || errno == EINPROGRESS)
            return fd;
        ::close(fd);
        return -1;
    }

    // The next client, or -1 once stopping.
    int AcceptClient()
    {
        while (!stopping) {
            pollfd waiting{listener, POLLIN, 0};
            if (::poll(&waiting, 1, 20) != 1)
                continue;
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            // Answers go out as written, as an X server's do.
            const int on = 1;
            if (where == Listen::Tcp)
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            return fd;
        }
        return -1;
    }

private:
    static std::string FilePath(int display) { return "/tmp/.X11-unix/X" + std::to_string(display); }

    // A number is free only when neither local name of it is taken, so that
    // the client reaches this stand-in and nothing else.
    bool Bind(int candidate)
    {
        if (where == Listen::Tcp) {
            if (6000 + candidate > 65535)
                return false;
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<std::uint16_t>(6000 + candidate));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            return Bind(&address, sizeof address);
        }
        const std::string path = FilePath(candidate);
        struct stat file{};
        if (::lstat(path.c_str(), &file) == 0)
            return false;
        const bool abstract = where == Listen::Abstract;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + (abstract ? 1 : 0), path.c_str(), path.size());
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
        return Bind(&address, length);
    }

    template <typename Address>
    bool Bind(const Address* address, socklen_t length)
    {
        std::memcpy(&bound, address, length);
        boundLength = length;
        return ::bind(listener, reinterpret_cast<const sockaddr*>(address), length) == 0;
    }

    Listen where;
    std::string display;
    int number = -1;
    int listener = -1;
    sockaddr_storage bound{};
    socklen_t boundLength = 0;
    std::thread worker;
    std::atomic<bool> stopping{false};
};

}  // namespace korvane::testing
