#pragma once

#include <string>

namespace korvane {

struct TimerCore;

// Strips leading and trailing space, TAB, CR, LF and '*'.
std::string Trim(const std::string& text);

std::string ProjectNameFromTitle(const std::string& title);

// The project name of the host window's `title`, taken unless the user has
// named the project or switched the detection off meanwhile.
void ApplyHostWindowTitle(TimerCore& core, const std::string& title);

// The last step of a tick, run without any lock held; `now` is the tick's
// steady-clock time in seconds. It only asks the core's host-window probe
// for a look, which runs on a thread of its own.
void DetectProjectName(TimerCore& core, double now);

}  // namespace korvane
