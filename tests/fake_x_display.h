#pragma once

// The common part of the tests' stand-ins for an X server: a socket listening
// where the X library looks for display N (the abstract name, so no file is
// made) and one thread serving it until stopped.

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>

namespace korvane::testing {

class FakeXDisplay {
public:
    FakeXDisplay(const FakeXDisplay&) = delete;
    FakeXDisplay& operator=(const FakeXDisplay&) = delete;

    // The DISPLAY value that reaches it; empty when no display number was
    // free, and after Stop.
    const std::string& Display() const { return display; }

protected:
    // Listens as the first free display from `first` on, among a thousand.
    explicit FakeXDisplay(int first)
    {
        for (int number = first; number < first + 1000 && display.empty(); ++number) {
            listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + 1, path.c_str(), path.size());
            const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
            if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                ::listen(listener, 8) == 0)
                display = ":" + std::to_string(number);
            else
                ::close(listener);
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
        if (!display.empty())
            ::close(listener);
        display.clear();
    }

    bool Stopping() const { return stopping.load(); }

    // The next client, or -1 once stopping.
    int AcceptClient()
    {
        while (!stopping) {
            pollfd waiting{listener, POLLIN, 0};
            if (::poll(&waiting, 1, 20) != 1)
                continue;
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                return fd;
        }
        return -1;
    }

private:
    std::string display;
    int listener = -1;
    std::thread worker;
    std::atomic<bool> stopping{false};
};

}  // namespace korvane::testing
