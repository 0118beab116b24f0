/*
 * Finds the cookie entry for an X display in the X authority file named by XAUTHORITY, or else
 * ~/.Xauthority. It reads entries with XauReadAuth until the first that admits the given host and
 * display number.
 */
#include "core/display_cookie.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace korvane {
namespace {

constexpr char kCookieName[] = "MIT-MAGIC-COOKIE-1";

// An empty XAUTHORITY counts as unset. With no HOME either, the name is empty and no file is
// opened.
std::string AuthorityFileName()
{
    const char* file = std::getenv("XAUTHORITY");
    if (file != nullptr && file[0] != '\0')
        return file;
    const char* home = std::getenv("HOME");
    return home != nullptr ? std::string(home) + "/.Xauthority" : std::string();
}

// The lengths must match before the bytes are compared, so a prefix never matches.
bool Equals(const char* bytes, unsigned short length, const std::string& text)
{
    return length == text.size() && std::memcmp(bytes, text.data(), length) == 0;
}

// A wild entry stands for every address; an entry without a number for
// every display.
bool Admits(const Xauth& entry, const std::string& host, const std::string& display)
{
    // Only wild entries and local entries whose address bytes equal `host` pass; entries of any
    // other family never match.
    const bool address = entry.family == FamilyWild ||
                         (entry.family == FamilyLocal && Equals(entry.address, entry.address_length, host));
    const bool number = entry.number_length == 0 || Equals(entry.number, entry.number_length, display);
    return address && number && Equals(entry.name, entry.name_length, kCookieName);
}

}  // namespace

// Returns null when the file cannot be opened or no entry matches. The first matching entry wins,
// and nothing after it is read.
AuthEntry FindDisplayCookie(const std::string& host, const std::string& display)
{
    const std::string path = AuthorityFileName();
    std::FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "rbe");
    if (file == nullptr)
        return nullptr;
    AuthEntry found;
    while (!found) {
        AuthEntry entry(XauReadAuth(file));
        if (!entry)
            break;
        if (Admits(*entry, host, display))
            found = std::move(entry);
    }
    std::fclose(file);
    return found;
}

}  // namespace korvane
