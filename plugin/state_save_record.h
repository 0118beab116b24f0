#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvane {

// The key of the plug-in's one state.
inline constexpr const char* kStateKey = "korvane";

// The framework takes whatever text the plug-in's state save returns, loses
// it when its own copies find no memory, and reports success to the host all
// the same. The plug-in notes here what it handed over, and each format's
// adapter checks what the framework saved against that afterwards, so that the
// host hears of the failure instead of keeping an empty or cut state. Per
// thread: the host saves each instance on one thread.

// Called by the plug-in's state save with the size of the state text it
// handed the framework.
void NoteStateHandedOver(std::size_t size);
// Called by the plug-in's state save when it had no state text to give.
void NoteStateSaveFailure();
// Forgets what was noted, before the framework's save runs.
void ForgetStateSave();
// Whether `value`, what the framework's save hands the host, is the whole
// state text that the plug-in handed over since ForgetStateSave.
bool HoldsWholeState(std::string_view value);
// The same for `frame`, the framework's CLAP and VST3 frame.
bool FrameHoldsWholeState(const std::string& frame);

}  // namespace korvane
