/*
 * Paints the team overlay page from an OverlaySnapshot in three parts: the user's name box, the
 * team file's link state with its buttons and hint lines, and a list of logged time per person in
 * a right-hand column. Whether the team is linked depends only on whether teamDisplay is empty,
 * and that single flag chooses the text, the status dot, the UNLINK button's enabled state and the
 * hint lines.
 */
#include <cstddef>

#include "core/format.h"
#include "core/status_line.h"
#include "editor/logic/overlay_action.h"
#include "editor/overlay_pages.h"
#include "i18n/translate.h"

namespace DISTRHO {

using korvane::Translate;

namespace {

// An empty name shows a faint prompt with no width cap; a real name is clipped to 180 pixels.
void DrawNameBox(NanoVG& context, const korvane::OverlaySnapshot& snapshot)
{
    DrawEntryBox(context, {200, 150, 200, 30}, snapshot.hoverAction == kActionNameBox);
    if (snapshot.userName.empty())
        DrawPageText(context, Translate("click to enter"), 210, 165.5f, 16, kFaintText);
    else
        DrawPageText(context, snapshot.userName, 210, 165.5f, 16, kLightText, 180);
}

void DrawTeamFile(NanoVG& context, const korvane::OverlaySnapshot& snapshot)
{
    const bool linked = !snapshot.teamDisplay.empty();
    DrawTrackedText(context, Translate("TEAM FILE"), "Saira", 71, 210, 15, kAccentCyan, 4);
    if (linked) {
        DrawPageText(context, snapshot.teamDisplay, 71, 238, 16, kLightText, 330);
        DrawStatusDot(context, true, 392, 238, 4.5f, kAccentCyan);
    } else {
        DrawPageText(context, Translate("Not linked - working alone"), 71, 238, 16, kFaintText);
    }

    // CREATE and JOIN are always enabled; UNLINK is enabled only while a team file is linked.
    DrawButton(context, {66, 268, 108, 28}, Translate("CREATE ..."), snapshot.hoverAction == kActionCreateTeam, false,
               true);
    DrawButton(context, {182, 268, 108, 28}, Translate("JOIN ..."), snapshot.hoverAction == kActionJoinTeam, false,
               true);
    DrawButton(context, {298, 268, 102, 28}, Translate("UNLINK"), snapshot.hoverAction == kActionUnlinkTeam, false,
               linked);

    // The result of the last action stands in place of the hints while it lasts.
    if (DrawPageStatus(context, snapshot, 318, 355))
        return;
    // The team status is the link's own text, shown as it is.
    if (linked) {
        DrawTrackedTextFit(context, korvane::StatusLineText(snapshot.teamStatus), "Saira", 71, 318, 13, kDimText,
                           0.4f, 355);
        DrawTrackedTextFit(context, Translate("Times are merged automatically every few seconds."), "Saira", 71, 336,
                           13, kFaintText, 0.4f, 355);
    } else {
        // Unlinked, two fixed hint lines take the place of the status and the merge note.
        DrawTrackedTextFit(context, Translate("Save the team file in a shared folder (Dropbox, iCloud Drive,"),
                           "Saira", 71, 318, 13, kFaintText, 0.4f, 355);
        DrawTrackedTextFit(context, Translate("network drive). Everybody links the same file with JOIN."), "Saira",
                           71, 336, 13, kFaintText, 0.4f, 355);
    }
}

void DrawPersons(NanoVG& context, const korvane::OverlaySnapshot& snapshot)
{
    DrawPageLine(context, 434.5f, 128, 434.5f, 360, kDivider, 1);
    DrawTrackedTextFit(context, Translate("TIME PER PERSON"), "Saira", 458, 136, 15, kAccentCyan, 4, 320);
    if (snapshot.persons.empty()) {
        DrawTrackedText(context, Translate("No work logged yet."), "Saira", 458, 168, 15, kFaintText, 0.5f);
        return;
    }
    // At most kShownPersons rows are drawn, 28 apart from y 168; any further persons are not
    // shown.
    for (std::size_t i = 0; i < snapshot.persons.size() && i < static_cast<std::size_t>(kShownPersons); ++i) {
        const korvane::PersonTime& person = snapshot.persons[i];
        const float y = 168 + 28.0f * static_cast<float>(i);
        // Only the exact name is the user's own; letter case counts.
        const Rgba colour = person.user == snapshot.userName ? kAccentCyan : kLightText;
        // An unnamed entry is labelled (no name), yet it is still shown in cyan when the user's
        // own name is also empty, because the comparison uses the raw strings.
        if (person.user.empty())
            DrawPageText(context, Translate("(no name)"), 458, y, 16, colour, 190);
        else
            DrawPageText(context, person.user, 458, y, 16, colour, 190);
        // Durations are right-aligned at x 770 so that they line up whatever their length.
        DrawTrackedTextRight(context, korvane::FormatDuration(person.seconds), "Saira", 770, y, 16, kAmber, 1);
    }
}

}  // namespace

void DrawTeamPage(NanoVG& context, const korvane::OverlaySnapshot& snapshot)
{
    DrawTrackedText(context, Translate("YOU"), "Saira", 71, 136, 15, kAccentCyan, 4);
    DrawTrackedText(context, Translate("Your name"), "Saira", 71, 165, 18, kLightText, 0.5f);
    DrawNameBox(context, snapshot);
    DrawTeamFile(context, snapshot);
    DrawPersons(context, snapshot);
}

}  // namespace DISTRHO
