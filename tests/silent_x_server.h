#pragma once

// An X server that takes connections and never answers, for the tests of a
// probe that must not hang on it. It listens where the X library looks for
// display N (the abstract socket name, so no file is made).

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace korvane::testing {

class SilentXServer {
public:
    SilentXServer()
    {
        for (int number = 47000; number < 48000 && display.empty(); ++number) {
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
        if (!display.empty())
            acceptor = std::thread([this] { Accept(); });
    }

    ~SilentXServer() { HangUp(); }

    SilentXServer(const SilentXServer&) = delete;
    SilentXServer& operator=(const SilentXServer&) = delete;

    // The DISPLAY value that reaches this server; empty when no display
    // number was free.
    const std::string& Display() const { return display; }
    int Connections() const { return connections.load(); }

    // Closes every connection, which ends any read waiting on one of them.
    void HangUp()
    {
        stopping = true;
        if (acceptor.joinable())
            acceptor.join();
        for (const int fd : accepted)
            ::close(fd);
        accepted.clear();
        if (!display.empty())
            ::close(listener);
        display.clear();
    }

private:
    void Accept()
    {
        while (!stopping) {
            pollfd waiting{listener, POLLIN, 0};
            if (::poll(&waiting, 1, 20) != 1)
                continue;
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                accepted.push_back(fd);
                ++connections;
            }
        }
    }

    int listener = -1;
    std::string display;
    std::thread acceptor;
    std::atomic<bool> stopping{false};
    std::atomic<int> connections{0};
    std::vector<int> accepted;
};

}  // namespace korvane::testing
