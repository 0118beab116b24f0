#pragma once

// A go-between for one client of a real local X server: it passes every
// request on, but of the server's answers only the connection setup and a
// given number of bytes after it. The client then waits for a reply that
// never comes, at a point of its exchange that the test chooses.

#include "tests/fake_x_display.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

namespace korvane::testing {

class StallingXProxy : public FakeXDisplay {
public:
    // `serverDisplay` is the local server's DISPLAY value (":N"); the proxy
    // takes the first free display number from `first` on.
    StallingXProxy(const std::string& serverDisplay, std::size_t replyBytes, int first = 48000)
        : FakeXDisplay(first), serverNumber(DisplayNumber(serverDisplay)), budget(replyBytes)
    {
        Start([this] { Run(); });
    }

    ~StallingXProxy() { HangUp(); }

    // The server has answered more than the client was let to see.
    bool Stalled() const { return stalled.load(); }

    // Closes both sides, which ends any read the client waits in.
    void HangUp() { Stop(); }

private:
    static int DisplayNumber(const std::string& value)
    {
        const std::string::size_type colon = value.find(':');
        return colon == std::string::npos ? -1 : std::atoi(value.c_str() + colon + 1);
    }

    void Run()
    {
        const int client = AcceptClient();
        if (client < 0)
            return;
        const int server = ConnectServer();
        if (server >= 0)
            Forward(client, server);
        ::close(client);
        if (server >= 0)
            ::close(server);
    }

    int ConnectServer() const
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(serverNumber);
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return fd;
        ::close(fd);
        return -1;
    }

    // Until either side hangs up or the proxy is destroyed.
    void Forward(int client, int server)
    {
        char buffer[65536];
        while (!Stopping()) {
            pollfd sides[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (::poll(sides, 2, 20) <= 0)
                continue;
            if (sides[0].revents != 0) {
                const ssize_t got = ::read(client, buffer, sizeof buffer);
                if (got <= 0 || !WriteAll(server, buffer, static_cast<std::size_t>(got)))
                    return;
            }
            if (sides[1].revents != 0) {
                const ssize_t got = ::read(server, buffer, sizeof buffer);
                if (got <= 0 || !WriteAll(client, buffer, Passable(buffer, static_cast<std::size_t>(got))))
                    return;
            }
        }
    }

    // How many of the server's next `size` bytes the client may see. The
    // setup's length stands in its first 8 bytes, in the client's byte order
    // (little endian here).
    std::size_t Passable(const char* data, std::size_t size)
    {
        for (std::size_t i = 0; i < size && received + i < sizeof setupHead; ++i)
            setupHead[received + i] = static_cast<unsigned char>(data[i]);
        received += size;
        std::size_t limit = sizeof setupHead;
        if (received >= sizeof setupHead)
            limit += 4 * (setupHead[6] | setupHead[7] << 8) + budget;
        const std::size_t passable = std::min(size, limit > passed ? limit - passed : 0);
        passed += passable;
        if (passable < size)
            stalled = true;
        return passable;
    }

    static bool WriteAll(int fd, const char* data, std::size_t size)
    {
        while (size > 0) {
            const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            data += sent;
            size -= static_cast<std::size_t>(sent);
        }
        return true;
    }

    int serverNumber;
    std::size_t budget;
    unsigned char setupHead[8] = {};
    std::size_t received = 0;
    std::size_t passed = 0;
    std::atomic<bool> stalled{false};
};

}  // namespace korvane::testing
