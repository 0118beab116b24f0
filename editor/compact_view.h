#pragma once

#include "core/display_data.h"
#include "editor/draw_helpers.h"

namespace DISTRHO {

// The small 330 x 96 face: the project clock, a status dot and the button
// back to the full view.
void DrawCompactView(NanoVG& context, const korvane::DisplayData& data);

}  // namespace DISTRHO
