/*
 * Derives each control group's hidden and disabled flags, and the grip's rectangle, from the
 * editor state in a single pass with no side effects.
 */
#include "editor/logic/layout.h"

namespace DISTRHO {

LayoutFlags ComputeLayout(const LayoutInput& in)
{
    LayoutFlags out;
    // In this case only leaveCompactView is set and every other flag keeps its default; the caller
    // lays out again in the full view.
    if (in.compactView && in.aboutOpen) {
        out.leaveCompactView = true;
        return out;
    }
    const bool compact = in.compactView;
    out.mainGroupHidden = compact || in.overlayOpen;
    out.fullViewGroupHidden = compact;
    out.compactOnHidden = compact;
    out.compactOffHidden = !compact;
    out.overlayHidden = compact || !in.overlayOpen;
    // The settings group shows only on tab 0, with the overlay open and the language list closed.
    // The two budget groups then split on the unit.
    out.settingsGroupHidden = compact || !in.overlayOpen || in.tab != 0 || in.languageListOpen;
    out.budgetHoursHidden = out.settingsGroupHidden || in.budgetUnitOn;
    out.budgetMoneyHidden = out.settingsGroupHidden || !in.budgetUnitOn;
    // This flag follows the countdown alone, whatever is shown.
    out.budgetControlsDisabled = !in.countdownOn;
    out.aboutHidden = !in.aboutOpen;
    // The grip always sits in the bottom-right corner of the canvas.
    out.gripRect = compact ? Rect{308, 74, 22, 22} : Rect{818, 446, 22, 22};
    return out;
}

}  // namespace DISTRHO
