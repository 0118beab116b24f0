#pragma once

#include <cstddef>
#include <string>

namespace korvane {

enum class ReadFileResult {
    Read,
    Missing,     // nothing at the path, or a folder on the way is gone
    NotRegular,  // a device, a FIFO, a socket or a folder
    TooLarge,    // more bytes than the limit, also when it grew while read
    Failed,      // could not be opened or read
};

// Reads a whole regular file of at most `limit` bytes into `out`; `out` is
// untouched unless the result is Read. Files in shared folders are outside
// input: a FIFO put where a file was expected must not block the caller, and
// a device such as /dev/zero never ends.
ReadFileResult ReadRegularFile(const char* path, std::size_t limit, std::string& out);

// Reads a whole regular file of at most MaxReadFileBytes into `out`. False,
// with `out` untouched, for a file that cannot be opened, is not a regular
// file (a device, a FIFO, a folder) or is larger than that.
constexpr std::size_t MaxReadFileBytes = std::size_t{64} << 20;
bool ReadFile(const char* path, std::string& out);

}  // namespace korvane
