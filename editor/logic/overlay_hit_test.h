#pragma once

#include "core/overlay_snapshot.h"
#include "editor/logic/overlay_action.h"
#include "editor/logic/tab_layout.h"

namespace DISTRHO {

// The element of the overlay panel at a point in design units. `model` gives
// what was drawn last (the number of entries, whether a logo, team file,
// album or offered album is there); `panel` gives the panel's current state:
// tab, scroll rows, open menus. The open language list and export menu take
// every point; the first rule that matches decides.
OverlayAction OverlayHitTest(const korvane::OverlaySnapshot& model, const korvane::OverlaySnapshot& panel,
                             const TabLayout& tabs, float x, float y);

}  // namespace DISTRHO
