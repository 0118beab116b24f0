#include "core/probe_connection.h"

#include "core/display_cookie.h"

#include <xcb/xcb.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

namespace korvane {
namespace {

// The local server's socket, as the X library looks for it: the abstract
// name first, then the file.
int ConnectLocalSocket(int display)
{
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(display);
    for (const bool abstract : {true, false}) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::size_t offset = abstract ? 1 : 0;
        std::memcpy(address.sun_path + offset, path.c_str(), path.size());
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0)
            return fd;
        ::close(fd);
    }
    return -1;
}

// The handshake over `fd`, with this host's cookie for the display from the
// authority file when there is one.
xcb_connection_t* Handshake(int fd, int display)
{
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0)
        host[0] = '\0';
    const AuthEntry authority = FindDisplayCookie(host, std::to_string(display));
    xcb_auth_info_t cookie{};
    if (authority) {
        cookie.namelen = authority->name_length;
        cookie.name = authority->name;
        cookie.datalen = authority->data_length;
        cookie.data = authority->data;
    }
    return xcb_connect_to_fd(fd, authority ? &cookie : nullptr);
}

}  // namespace

xcb_connection_t* ProbeConnection::Open()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (cut)
            return nullptr;
    }
    char* host = nullptr;
    int display = 0;
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || xcb_parse_display(name, &host, &display, nullptr) == 0)
        return nullptr;
    const bool local = host[0] == '\0' || std::strcmp(host, "unix") == 0;
    std::free(host);

    if (!local) {
        // Over the network the library connects; only what follows the
        // handshake can be cut.
        xcb_connection_t* connection = xcb_connect(name, nullptr);
        if (!xcb_connection_has_error(connection) && !Attach(xcb_get_file_descriptor(connection))) {
            xcb_disconnect(connection);
            return nullptr;
        }
        return connection;
    }
    const int fd = ConnectLocalSocket(display);
    if (fd < 0)
        return nullptr;
    if (!Attach(fd)) {
        ::close(fd);
        return nullptr;
    }
    // The connection owns fd from here, also when the handshake fails.
    return Handshake(fd, display);
}

void ProbeConnection::Close(xcb_connection_t* connection)
{
    Detach();
    xcb_disconnect(connection);
}

void ProbeConnection::Cut()
{
    std::lock_guard<std::mutex> lock(mutex);
    cut = true;
    // Only the reading side: a read ends at once and the connection fails,
    // while a write in progress cannot raise SIGPIPE in the host.
    if (cuttableSocket >= 0)
        ::shutdown(cuttableSocket, SHUT_RD);
}

bool ProbeConnection::Attach(int socket)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (cut)
        return false;
    // A duplicate of our own: the connection may close the original at any
    // time, and shutting the duplicate down cuts the same socket.
    cuttableSocket = ::fcntl(socket, F_DUPFD_CLOEXEC, 0);
    return true;
}

void ProbeConnection::Detach()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (cuttableSocket >= 0)
        ::close(cuttableSocket);
    cuttableSocket = -1;
}

}  // namespace korvane
