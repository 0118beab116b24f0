#include "framework_state.h"

namespace korvane {

namespace {

constexpr std::string_view kBegin = "__dpf_state_begin__";
constexpr std::string_view kEnd = "__dpf_state_end__";

// The NUL-closed string at `position`, which then moves past it; false when
// the bytes end or the terminator comes first.
bool NextString(const std::string& data, std::size_t& position, std::string_view& out) {
    const std::size_t end = data.find('\0', position);
    if (end == std::string::npos)
        return false;
    out = std::string_view(data).substr(position, end - position);
    if (out.find(kFrameTerminator) != std::string_view::npos)
        return false;
    position = end + 1;
    return true;
}

// Calls `pair(key, value)` for each pair of a whole frame; false when the
// frame is not whole.
template <typename Pair>
bool ForEachPair(const std::string& data, Pair pair) {
    std::size_t position = 0;
    std::string_view key;
    std::string_view value;
    if (!NextString(data, position, key) || key != kBegin)
        return false;
    for (;;) {
        if (!NextString(data, position, key))
            return false;
        if (key == kEnd)
            break;
        if (!NextString(data, position, value))
            return false;
        pair(key, value);
    }
    // What follows the terminator the framework never reads.
    return position < data.size() && data[position] == kFrameTerminator;
}

}  // namespace

bool IsFrameworkState(const std::string& data) {
    return ForEachPair(data, [](std::string_view, std::string_view) {});
}

std::optional<std::string_view> FrameworkStateValue(const std::string& data, std::string_view key) {
    std::optional<std::string_view> found;
    const bool whole = ForEachPair(data, [&](std::string_view name, std::string_view value) {
        if (name == key)
            found = value;
    });
    return whole ? found : std::nullopt;
}

}  // namespace korvane
