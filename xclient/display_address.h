#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

// One place where the X server of a display may listen, with the key of the
// authority entry whose cookie admits a client that reaches it there.
struct DisplayAddress {
    sockaddr_storage address{};
    socklen_t length = 0;
    std::uint16_t authFamily = 0;
    std::string authAddress;
};

// The addresses to try, in order, for the DISPLAY value `display`, and the
// display number as authority entries name it; no addresses when the value
// names no display.
//
// A local display is the socket file, or the abstract name only where there
// is no socket file: whoever binds the abstract name first gets it, and the
// cookie must not go to a stranger who took it from a server that does not
// listen there. After the local socket comes TCP on this machine, except for
// "unix/:N"; it is tried only when the local socket is absent or refuses.
struct DisplayAddresses {
    std::vector<DisplayAddress> addresses;
    std::string number;
};
DisplayAddresses ResolveDisplay(const char* display);

}  // namespace korvane
