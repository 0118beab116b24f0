#pragma once

#include <string>

#include "core/text_escape.h"

namespace korvane {

struct TimerCore;

// The plug-in's one state value, "KORVANE-STATE=1" and key=value lines.
std::string WriteStateText(TimerCore& core);
// Ignores a text that does not begin with "KORVANE-STATE="; otherwise
// restores it with the timer switched off.
void ReadStateText(TimerCore& core, const std::string& text);

}  // namespace korvane
