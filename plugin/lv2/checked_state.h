#pragma once

#include "lv2/lv2.h"
#include "lv2/state.h"

namespace korvane {

// The framework's LV2 state interface with checks around each call. Its save
// stores whatever its own copies kept of the plug-in's state text, an empty
// one too and under a key it could not finish building, and reports success;
// its restore applies whatever it found under the key it built, or nothing,
// and reports success. Here a save hands the host the whole state text under
// the state key or reports a failure, and a restore that did not apply the
// state text the host holds under that key reports one.

// Notes the host's number for the state key of a new instance, from the
// URID map among `features`. False when it cannot be noted: the instance
// must not be handed out.
bool NoteStateKey(LV2_Handle instance, const LV2_Feature* const* features);
// Before the instance is deleted.
void ForgetStateKey(LV2_Handle instance) noexcept;

// The checked interface around `framework`, the same for every instance.
const LV2_State_Interface* CheckedStateInterface(const LV2_State_Interface* framework);

}  // namespace korvane
