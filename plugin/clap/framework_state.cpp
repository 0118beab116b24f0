#include "framework_state.h"

#include <string_view>

namespace korvane {

namespace {

constexpr std::string_view kBegin = "__dpf_state_begin__";
constexpr std::string_view kEnd = "__dpf_state_end__";
// The framework's reader stops at this byte wherever it stands, so no string
// of a whole frame holds it.
constexpr char kTerminator = '\xfe';

// The NUL-closed string at `position`, which then moves past it; false when
// the bytes end or the terminator comes first.
bool NextString(const std::string& data, std::size_t& position, std::string_view& out) {
    const std::size_t end = data.find('\0', position);
    if (end == std::string::npos)
        return false;
    out = std::string_view(data).substr(position, end - position);
    if (out.find(kTerminator) != std::string_view::npos)
        return false;
    position = end + 1;
    return true;
}

}  // namespace

bool IsFrameworkState(const std::string& data) {
    std::size_t position = 0;
    std::string_view text;
    if (!NextString(data, position, text) || text != kBegin)
        return false;
    for (;;) {
        if (!NextString(data, position, text))
            return false;
        if (text == kEnd)
            break;
        if (!NextString(data, position, text))
            return false;
    }
    // What follows the terminator the framework never reads.
    return position < data.size() && data[position] == kTerminator;
}

}  // namespace korvane
