#pragma once

#include <string>

#include "files/file_names.h"

namespace korvane {

struct TimerCore;

std::string TeamFileName(TimerCore& core);
std::string AlbumFileName(TimerCore& core);
std::string AlbumCsvFileName(TimerCore& core);
std::string ExportFileName(TimerCore& core, const std::string& extension);

// Hands a path or web address to xdg-open; the text reaches the shell only as
// a positional parameter, never as part of the command.
void OpenWithDesktop(const char* pathOrAddress);

}  // namespace korvane
