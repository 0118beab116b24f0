#pragma once

#include <cstddef>
#include <string>

namespace korvane {

// Reads a whole regular file of at most MaxReadFileBytes into `out`. False,
// with `out` untouched, for a file that cannot be opened, is not a regular
// file (a device, a FIFO, a folder) or is larger than that.
constexpr std::size_t MaxReadFileBytes = std::size_t{64} << 20;
bool ReadFile(const char* path, std::string& out);

}  // namespace korvane
