/*
 * Finds the MIT-MAGIC-COOKIE-1 entry for a display by reading the authority file directly.
 * AuthorityFileName picks the path, OpenAuthorityFile opens it only when it is a regular file, and
 * FindDisplayCookie reads entries with XauReadAuth in file order, keeping the first one that
 * Admits accepts. Each rejected entry is freed by AuthEntry as it goes out of scope.
 */
#include "xclient/display_cookie.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace korvane {
namespace {

constexpr char kCookieName[] = "MIT-MAGIC-COOKIE-1";

std::string AuthorityFileName()
{
    const char* file = std::getenv("XAUTHORITY");
    // An XAUTHORITY that is set but empty counts as unset, so HOME decides.
    if (file != nullptr && file[0] != '\0')
        return file;
    const char* home = std::getenv("HOME");
    // With neither variable set the path is empty, which OpenAuthorityFile turns into null.
    return home != nullptr ? std::string(home) + "/.Xauthority" : std::string();
}

// Only a regular file: a FIFO would block the probe until a writer comes,
// and a device such as /dev/zero never ends.
std::FILE* OpenAuthorityFile(const std::string& path)
{
    if (path.empty())
        return nullptr;
    // O_NONBLOCK keeps the open itself from waiting on a FIFO that has no writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    struct stat status{};
    std::FILE* file = nullptr;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        file = ::fdopen(fd, "rb");
    // On success the stream owns the descriptor; otherwise it is closed here, so none is left
    // open.
    if (file == nullptr)
        ::close(fd);
    return file;
}

bool Equals(const char* bytes, unsigned short length, const std::string& text)
{
    // Lengths are compared first, so memcmp never reads past either side.
    return length == text.size() && std::memcmp(bytes, text.data(), length) == 0;
}

// A wild entry stands for every address; an entry without a number for
// every display.
bool Admits(const Xauth& entry, std::uint16_t family, const std::string& address, const std::string& display)
{
    const bool known = entry.family == FamilyWild ||
                       (entry.family == family && Equals(entry.address, entry.address_length, address));
    const bool number = entry.number_length == 0 || Equals(entry.number, entry.number_length, display);
    return known && number && Equals(entry.name, entry.name_length, kCookieName);
}

}  // namespace

AuthEntry FindDisplayCookie(std::uint16_t family, const std::string& address, const std::string& display)
{
    std::FILE* file = OpenAuthorityFile(AuthorityFileName());
    if (file == nullptr)
        return nullptr;
    AuthEntry found;
    while (!found) {
        AuthEntry entry(XauReadAuth(file));
        // Null at the end of the file, or at an entry XauReadAuth cannot read, ends the search
        // with whatever was found before.
        if (!entry)
            break;
        if (Admits(*entry, family, address, display))
            found = std::move(entry);
    }
    std::fclose(file);
    return found;
}

}  // namespace korvane
