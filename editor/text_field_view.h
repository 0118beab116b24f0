#pragma once

#include "editor/draw_helpers.h"
#include "editor/logic/text_field.h"

namespace DISTRHO {

// The open inline text field, on top of everything; the caret blinks with
// the steady clock.
void DrawTextField(NanoVG& context, const InlineTextField& field, double steadySeconds);

}  // namespace DISTRHO
