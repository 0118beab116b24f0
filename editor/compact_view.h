#pragma once

#include "core/display_data.h"
#include "editor/draw_helpers.h"
#include "editor/draw_parts.h"

namespace DISTRHO {

// The small 330 x 96 face: the project clock, a status dot and the button
// back to the full view. Its layer is the background and the panel; the rest
// is live, so the clock, however wide, lies below the button as it should.
void DrawCompactView(NanoVG& context, const korvane::DisplayData& data, DrawParts parts);

}  // namespace DISTRHO
