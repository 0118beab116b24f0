#pragma once

#include "core/display_data.h"
#include "editor/draw_helpers.h"
#include "editor/draw_parts.h"

namespace DISTRHO {

// The full 840 x 468 face, drawn from the display record alone.

// Canvas, main panel, header, mode line, compact toggle, divider, footer,
// brand and version.
void DrawMainFrame(NanoVG& context, const korvane::DisplayData& data);
// The clock panel and the right panel with the project or EARNINGS box. Its
// live share is the clock, the budget line and the running figures of the
// right panel; nothing of the layer lies over them.
void DrawTimeBlock(NanoVG& context, const korvane::DisplayData& data, DrawParts parts = DrawParts::All);
void DrawProjectBox(NanoVG& context, const korvane::DisplayData& data, DrawParts parts);
void DrawEarningsPanel(NanoVG& context, const korvane::DisplayData& data, DrawParts parts);

// The faces of the START TIMER / STOP TIMER and SETTINGS buttons.
void DrawMainButton(NanoVG& context, const Rect& rect, bool running, bool hovered, bool pressed);
void DrawSettingsButton(NanoVG& context, const Rect& rect, bool hovered, bool pressed);

}  // namespace DISTRHO
