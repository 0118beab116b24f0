#pragma once

#include <X11/Xauth.h>

#include <cstdint>
#include <memory>
#include <string>

namespace korvane {

struct DisposeAuth {
    void operator()(Xauth* entry) const { XauDisposeAuth(entry); }
};
using AuthEntry = std::unique_ptr<Xauth, DisposeAuth>;

// The MIT-MAGIC-COOKIE-1 entry of the authority file that admits a client
// known by `family` and `address` to display `display`, as the X library
// would choose it; null when there is none.
//
// The library's own lookup names the file through XauFileName, which keeps
// its answer in a static buffer that concurrent callers free under each
// other, and every plug-in instance probes on a thread of its own while the
// host opens its own connections.
AuthEntry FindDisplayCookie(std::uint16_t family, const std::string& address, const std::string& display);

}  // namespace korvane
