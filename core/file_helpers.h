#pragma once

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

bool ReadFile(const char* path, std::string& out);

}  // namespace korvane
