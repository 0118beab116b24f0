#pragma once

#include <cstddef>
#include <string>

namespace korvane {

struct TimerCore;

std::string SanitiseFileName(const std::string& name);
std::string BaseName(const std::string& path);
std::string FileStem(const std::string& path);
std::string RandomHexId();

std::string TeamFileName(TimerCore& core);
std::string AlbumFileName(TimerCore& core);
std::string AlbumCsvFileName(TimerCore& core);
std::string ExportFileName(TimerCore& core, const std::string& extension);

// Hands a path or web address to xdg-open; the text reaches the shell only as
// a positional parameter, never as part of the command.
void OpenWithDesktop(const char* pathOrAddress);

// Reads a whole regular file of at most MaxReadFileBytes into `out`. False,
// with `out` untouched, for a file that cannot be opened, is not a regular
// file (a device, a FIFO, a folder) or is larger than that.
constexpr std::size_t MaxReadFileBytes = std::size_t{64} << 20;
bool ReadFile(const char* path, std::string& out);

}  // namespace korvane
