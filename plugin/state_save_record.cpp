#include "state_save_record.h"

#include "framework_state.h"

#include "core/state_text.h"

#include <optional>

namespace korvane {

namespace {

// The size of the text handed over, none before a save or after a failed one.
thread_local std::optional<std::size_t> handedOver;

}  // namespace

void NoteStateHandedOver(std::size_t size) { handedOver = size; }

void NoteStateSaveFailure() { handedOver.reset(); }

void ForgetStateSave() { handedOver.reset(); }

bool HoldsWholeState(std::string_view value) {
    return handedOver.has_value() && value.size() == *handedOver && IsStateText(value);
}

bool FrameHoldsWholeState(const std::string& frame) {
    const std::optional<std::string_view> value = FrameworkStateValue(frame, kStateKey);
    return value.has_value() && HoldsWholeState(*value);
}

}  // namespace korvane
