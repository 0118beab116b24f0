#pragma once

#include <string_view>

#include "core/overlay_snapshot.h"
#include "editor/draw_helpers.h"

namespace DISTRHO {

// The overlay panel's painters. They only draw, from the one record of the
// current frame; every element lies where the overlay's hit test looks for
// it, and its highlight follows the record's hover fields.

// Frame, tab strip (which also writes the shared tab layout), CLOSE, the
// selected page, then the open export menu or language list.
void DrawOverlayPanel(NanoVG& context, const korvane::OverlaySnapshot& snapshot);
void DrawSettingsPage(NanoVG& context, const korvane::OverlaySnapshot& snapshot);
void DrawLanguageRow(NanoVG& context, const korvane::OverlaySnapshot& snapshot);
void DrawLanguageList(NanoVG& context, const korvane::OverlaySnapshot& snapshot);
void DrawWorkLogPage(NanoVG& context, const korvane::OverlaySnapshot& snapshot);
void DrawExportMenu(NanoVG& context, const korvane::OverlaySnapshot& snapshot);
void DrawTeamPage(NanoVG& context, const korvane::OverlaySnapshot& snapshot);
void DrawAlbumPage(NanoVG& context, const korvane::OverlaySnapshot& snapshot);

// Colours of the pages besides the shared palette.
constexpr Rgba kWarningRed{255, 120, 100};
constexpr Rgba kPopupBody{30, 32, 36};
constexpr Rgba kHighlight{44, 46, 50};
constexpr Rgba kDivider{42, 44, 48};
constexpr Rgba kRowDivider{46, 48, 52};

// Plain text of the pages in "Saira", left-middle; cut with "..." to
// maxWidth when one is given.
void DrawPageText(NanoVG& context, std::string_view text, float x, float y, float size, Rgba colour,
                  float maxWidth = 0);
// The same, ending at x.
void DrawPageTextRight(NanoVG& context, std::string_view text, float x, float y, float size, Rgba colour,
                       float maxWidth);
// The TEAM and ALBUM pages' status line at (71, y): the translated status
// message in amber. False, drawing nothing, while there is none.
bool DrawPageStatus(NanoVG& context, const korvane::OverlaySnapshot& snapshot, float y, float maxWidth);
void DrawPageLine(NanoVG& context, float x0, float y0, float x1, float y1, Rgba colour, float width);

// The export menu's and the language list's body over the page, with the
// shadow it casts.
void DrawPopupPanel(NanoVG& context, const Rect& box, float radius);
// The frame of a box that opens the text field when pressed; the text is the
// caller's.
void DrawEntryBox(NanoVG& context, const Rect& box, bool hovered);

}  // namespace DISTRHO
