#include "editor/logic/file_uri.h"

#include <cstddef>

namespace DISTRHO {

namespace {

// Gives the value of one hexadecimal digit in either case, or -1 for any other character, which
// the caller treats as a broken escape.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != prefix[i])
            return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> PathFromFileUri(std::string_view uri)
{
    constexpr std::string_view scheme = "file://";
    if (!StartsWithNoCase(uri, scheme))
        return std::nullopt;
    std::string_view rest = uri.substr(scheme.size());
    const std::size_t pathStart = rest.find('/');
    if (pathStart == std::string_view::npos)
        return std::nullopt;
    const std::string_view host = rest.substr(0, pathStart);
    // Another machine's file is no file this one can open.
    if (!host.empty() && host != "localhost")
        return std::nullopt;
    // The slash stays in, so the path is absolute.
    rest.remove_prefix(pathStart);

    std::string path;
    path.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '\0' || c == '#')
            return std::nullopt;
        if (c != '%') {
            path.push_back(c);
            continue;
        }
        // An escape needs two more characters: with "%4" at the end, i + 2 equals the size and the
        // URI is rejected.
        if (i + 2 >= rest.size())
            return std::nullopt;
        const int high = HexValue(rest[i + 1]);
        const int low = HexValue(rest[i + 2]);
        // "%00" would put a NUL into the path, so it is refused just like a raw NUL.
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return std::nullopt;
        // For example, "%20" gives 2 * 16 + 0 = 32, a space.
        path.push_back(static_cast<char>(high * 16 + low));
        // Skips the two digits; the loop's own increment passes the escape's last character.
        i += 2;
    }
    return path;
}

}  // namespace DISTRHO
