#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace korvane {

// Replaces the file at `path` with `bytes` so that a failure at any point
// leaves what was there before untouched: the bytes go to a temporary file in
// the same folder, reach the disk, and only then take the target's name. On
// failure the temporary file is removed and the error is returned; success
// returns an empty error code. An existing file keeps its permission bits; a
// symbolic link keeps pointing at the file it names, which is the one
// replaced.
std::error_code ReplaceFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace korvane
