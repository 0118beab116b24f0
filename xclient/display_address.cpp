/*
 * Turns a DISPLAY value into the socket addresses at which to try an X server, each paired with
 * the authority family and address bytes that pick its cookie. ResolveDisplay parses the value
 * with xcb. For a remote host it resolves TCP addresses only; otherwise it builds the local Unix
 * socket address and, for a bare ":N", adds TCP on localhost after it. Local and loopback
 * connections are keyed by this machine's name, others by the raw bytes of the address reached.
 */
#include "xclient/display_address.h"

#include <X11/X.h>
#include <X11/Xauth.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace korvane {
namespace {

constexpr int kFirstTcpPort = 6000;

std::string HostName()
{
    // A zeroed buffer and a size one short keep a terminating NUL even if gethostname truncates.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0)
        return std::string();
    return host;
}

DisplayAddress LocalAddress(const std::string& path, bool abstract)
{
    DisplayAddress target;
    auto& address = reinterpret_cast<sockaddr_un&>(target.address);
    address.sun_family = AF_UNIX;
    // An abstract name begins with a zero byte; the storage is zero-initialised, so skipping
    // sun_path[0] supplies it.
    const std::size_t offset = abstract ? 1 : 0;
    std::memcpy(address.sun_path + offset, path.c_str(), path.size());
    // A path counts its terminating NUL, and an abstract name counts its leading zero instead. For
    // example, "/tmp/.X11-unix/X0" is 17 bytes, so either form has length offsetof + 18.
    target.length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    target.authFamily = FamilyLocal;
    target.authAddress = HostName();
    return target;
}

bool IsLoopback(const sockaddr* address)
{
    // IPv4 loopback is all of 127/8. For IPv6 it is ::1 or a v4-mapped 127 address. Any family
    // other than AF_INET is read as IPv6, so callers pass only those two.
    if (address->sa_family == AF_INET)
        return (ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr) >> 24) == 127;
    const in6_addr& ip6 = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
    return IN6_IS_ADDR_LOOPBACK(&ip6) || (IN6_IS_ADDR_V4MAPPED(&ip6) && ip6.s6_addr[12] == 127);
}

// A client on this machine is known by the machine's name, others by the
// address they reach the server at.
void SetAuthKey(DisplayAddress& target, const sockaddr* address)
{
    if (IsLoopback(address)) {
        target.authFamily = FamilyLocal;
        target.authAddress = HostName();
    } else if (address->sa_family == AF_INET) {
        const auto& ip4 = reinterpret_cast<const sockaddr_in*>(address)->sin_addr;
        target.authFamily = FamilyInternet;
        target.authAddress.assign(reinterpret_cast<const char*>(&ip4), 4);
    } else {
        const auto& ip6 = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        const bool mapped = IN6_IS_ADDR_V4MAPPED(&ip6);
        target.authFamily = mapped ? FamilyInternet : FamilyInternet6;
        // A v4-mapped address is keyed as IPv4 by its last four bytes, kept in network order.
        target.authAddress.assign(reinterpret_cast<const char*>(ip6.s6_addr) + (mapped ? 12 : 0), mapped ? 4 : 16);
    }
}

void AddTcpAddresses(const char* host, int display, std::vector<DisplayAddress>& addresses)
{
    // Display 2 is port 6002; a display number above 59535 gives no valid port and adds nothing.
    const int port = kFirstTcpPort + display;
    if (port > 65535)
        return;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, std::to_string(port).c_str(), &hints, &found) != 0)
        return;
    // Frees the result list on every path out of the function.
    const std::unique_ptr<addrinfo, void (*)(addrinfo*)> release(found, freeaddrinfo);
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        // Skips families that SetAuthKey cannot key and entries that would overflow
        // sockaddr_storage.
        if ((entry->ai_family != AF_INET && entry->ai_family != AF_INET6) ||
            entry->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        DisplayAddress target;
        std::memcpy(&target.address, entry->ai_addr, entry->ai_addrlen);
        target.length = entry->ai_addrlen;
        SetAuthKey(target, entry->ai_addr);
        addresses.push_back(std::move(target));
    }
}

}  // namespace

DisplayAddresses ResolveDisplay(const char* display)
{
    DisplayAddresses result;
    char* parsedHost = nullptr;
    int number = 0;
    if (display == nullptr || xcb_parse_display(display, &parsedHost, &number, nullptr) == 0)
        return result;
    const std::string host = parsedHost;
    std::free(parsedHost);
    result.number = std::to_string(number);
    // "unix/:N" names the local socket and nothing else.
    const char* slash = std::strrchr(display, '/');
    const bool localOnly = slash != nullptr && std::string(display, slash) == "unix";

    // A named remote host is reached over TCP only.
    if (!host.empty() && host != "unix" && !localOnly) {
        AddTcpAddresses(host.c_str(), number, result.addresses);
        return result;
    }
    const std::string path = "/tmp/.X11-unix/X" + result.number;
    struct stat file{};
    // Only a definite ENOENT selects the abstract name; any other lstat failure keeps the file
    // path.
    const bool fileMissing = ::lstat(path.c_str(), &file) != 0 && errno == ENOENT;
    result.addresses.push_back(LocalAddress(path, fileMissing));
    // Only a bare ":N" falls back to TCP on localhost, after the local socket.
    if (host.empty() && !localOnly)
        AddTcpAddresses("localhost", number, result.addresses);
    return result;
}

}  // namespace korvane
