#pragma once

#include <string>
#include <string_view>

#include "core/text_escape.h"

namespace korvane {

struct TimerCore;

// The plug-in's one state value, "KORVANE-STATE=1" and key=value lines.
std::string WriteStateText(TimerCore& core);
// Whether `text` is a state text at all: it begins with "KORVANE-STATE=".
bool IsStateText(std::string_view text);
// Ignores a text that does not begin with "KORVANE-STATE="; otherwise
// restores it with the timer switched off.
void ReadStateText(TimerCore& core, const std::string& text);

}  // namespace korvane
