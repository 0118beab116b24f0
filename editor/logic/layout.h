#pragma once

#include "editor/logic/geometry.h"

namespace DISTRHO {

// The editor state that decides which controls show.
struct LayoutInput {
    bool compactView = false;
    bool overlayOpen = false;
    int tab = 0;
    bool languageListOpen = false;
    bool aboutOpen = false;
    bool budgetUnitOn = false;
    bool countdownOn = false;
};

// Hidden and disabled flags per control group, and the grip's place.
struct LayoutFlags {
    // The About page cannot show in the compact view: the editor goes back to
    // the full view, which lays out again.
    bool leaveCompactView = false;
    bool mainGroupHidden = false;
    bool fullViewGroupHidden = false;
    bool compactOnHidden = false;
    bool compactOffHidden = false;
    bool overlayHidden = false;
    bool settingsGroupHidden = false;
    bool budgetHoursHidden = false;
    bool budgetMoneyHidden = false;
    bool budgetControlsDisabled = false;
    bool aboutHidden = false;
    Rect gripRect;
};

LayoutFlags ComputeLayout(const LayoutInput& input);

}  // namespace DISTRHO
