#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace DISTRHO {

// The local path a file chooser's answer names: "file://" with an empty host
// or "localhost", an absolute path, every %XX escape decoded to its byte.
// Nothing for any other scheme or host, a broken escape, a "#" (local file
// names carry none unescaped), or a path that would hold a NUL byte.
std::optional<std::string> PathFromFileUri(std::string_view uri);

}  // namespace DISTRHO
