#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// The framework's reader stops at this byte wherever it stands, so no string
// of a whole frame holds it; it ends every frame.
constexpr char kFrameTerminator = '\xfe';

// Whether bytes a host hands back hold a whole state as the framework frames
// it in CLAP and VST3: a begin marker, key and value pairs, an end marker and
// the terminator, each string closed by a NUL. The framework's reader takes
// anything, applies every pair it has read before a stream ends or turns to
// noise, and reports success; a host that loads an empty or foreign stream
// must hear a refusal and find the instance as it was.
bool IsFrameworkState(const std::string& data);

// The value under `key` in a whole frame; none when the frame is not whole or
// holds no such key.
std::optional<std::string_view> FrameworkStateValue(const std::string& data, std::string_view key);

}  // namespace korvane
