#pragma once

#include "clap/ext/gui.h"
#include "clap/ext/timer-support.h"

namespace korvane {

// The editor's extensions with every entry answering failure in place of an
// exception: creating, placing and showing the editor allocate, and the
// timer drives the editor's idle pass. `inner` is one constant table for
// every instance, as the framework's are.
const clap_plugin_gui_t* GuardedGui(const clap_plugin_gui_t* inner);
const clap_plugin_timer_support_t* GuardedTimers(const clap_plugin_timer_support_t* inner);

}  // namespace korvane
