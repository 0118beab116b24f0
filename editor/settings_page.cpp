/*
 * Paints the settings overlay page from an OverlaySnapshot: two columns of translated row labels,
 * the language box and its drop-down list, the countdown panel, the logo chooser and a single hint
 * line at the bottom. The values themselves are drawn by the editor's controls; these functions
 * draw only the fixed text and the elements that depend on the snapshot's hover action, index and
 * state.
 */
#include "editor/logic/language_names.h"
#include "editor/logic/overlay_action.h"
#include "editor/overlay_pages.h"
#include "i18n/language.h"
#include "i18n/translate.h"

namespace DISTRHO {

using korvane::Translate;

namespace {

// key is the text passed to Translate; widthLimit caps how wide the translated text may be drawn
// at x, y.
struct RowLabel {
    const char* key;
    float x;
    float y;
    float widthLimit;
};

// The labels of the rows whose values the editor's own controls show.
constexpr RowLabel kRowLabels[] = {
    {"Count while transport runs", 71, 162, 263},
    {"Count while audio is present", 71, 194, 263},
    {"Auto-pause after (min)", 71, 226, 205},
    {"Project name from DAW", 71, 258, 263},
    {"Date format", 71, 290, 129},
    {"Hourly rate", 438, 162, 190},
    {"Currency", 438, 194, 156},
    {"Logo for PDF", 438, 226, 190},
    {"Project time", 438, 258, 190},
    {"Language", 71, 322, 129},
};

// With no logo name the slot is a CHOOSE button; otherwise it is a box holding the name (clipped
// to 94 pixels) and an x mark that turns red while the remove action is hovered.
void DrawLogoElement(NanoVG& context, const korvane::OverlaySnapshot& snapshot)
{
    if (snapshot.logoName.empty()) {
        DrawButton(context, {640, 213, 134, 26}, Translate("CHOOSE ..."), snapshot.hoverAction == kActionChooseLogo,
                   false, true);
        return;
    }
    PathRoundedRect(context, {640, 213, 134, 26}, 6);
    SetFill(context, {32, 34, 38});
    context.fill();
    // The box border lights up while the choose action is hovered, so hovering the box and
    // hovering its x mark light different parts.
    SetStroke(context, snapshot.hoverAction == kActionChooseLogo ? WithAlpha(kAccentCyan, 230) : Rgba{70, 73, 78});
    context.strokeWidth(1.4f);
    context.stroke();
    DrawPageText(context, snapshot.logoName, 650, 226.5f, 14, kLightText, 94);

    const Rgba markColour = snapshot.hoverAction == kActionRemoveLogo ? kWarningRed : kDimText;
    context.fontFace("Saira");
    context.fontSize(16);
    // The mark is measured so that its centre falls at x = 761 whatever the font's glyph width.
    const float markWidth = MeasureTrackedText(context, "x", 0);
    DrawTrackedText(context, "x", "Saira", 761 - markWidth / 2, 226, 16, markColour, 0);
}

void DrawHintLine(NanoVG& context, const korvane::OverlaySnapshot& snapshot)
{
    // A status message replaces the hint entirely; among the hints, manual mode takes priority
    // over the missing hourly rate, and both are shown in amber.
    if (snapshot.statusMessage != nullptr) {
        DrawTrackedTextFit(context, Translate(snapshot.statusMessage), "Saira", 71, 368, 14, kAmber, 1.5f, 712);
        return;
    }
    const char* hint = "Click a value to type it. Countdown on: the big clock runs backwards from the budget.";
    Rgba colour = kFaintText;
    if (snapshot.manualMode) {
        hint = "Transport and audio both off: the timer counts continuously while running.";
        colour = kAmber;
    } else if (snapshot.budgetNeedsRate) {
        hint = "A money budget needs an hourly rate: set the hourly rate above 0.";
        colour = kAmber;
    }
    DrawTrackedTextFit(context, Translate(hint), "Saira", 71, 368, 13.5f, colour, 0.4f, 712);
}

}  // namespace

void DrawSettingsPage(NanoVG& context, const korvane::OverlaySnapshot& snapshot)
{
    DrawTrackedText(context, Translate("TRACKING"), "Saira", 71, 136, 15, kAccentCyan, 4);
    DrawTrackedText(context, Translate("BILLING"), "Saira", 438, 136, 15, kAccentCyan, 4);
    // A vertical rule at 414.5 separates the tracking column (x 71) from the billing column (x
    // 438).
    DrawPageLine(context, 414.5f, 128, 414.5f, 350, kDivider, 1);

    for (const RowLabel& label : kRowLabels)
        DrawTrackedTextFit(context, Translate(label.key), "Saira", label.x, label.y, 18, kLightText, 0.5f,
                           label.widthLimit);

    DrawLanguageRow(context, snapshot);

    // The countdown panel is drawn behind its two labels; Budget is dimmed while countdown mode is
    // off.
    PathRoundedRect(context, {426, 278, 360, 76}, 8);
    SetFill(context, {255, 255, 255, 9});
    context.fill();
    SetStroke(context, {92, 96, 102});
    context.strokeWidth(1);
    context.stroke();
    DrawTrackedTextFit(context, Translate("Countdown mode"), "Saira", 438, 300, 18, kLightText, 0.5f, 278);
    DrawTrackedTextFit(context, Translate("Budget"), "Saira", 438, 334, 18,
                       snapshot.countdown ? kLightText : kFaintText, 0.5f, 66);

    DrawLogoElement(context, snapshot);
    DrawHintLine(context, snapshot);
}

// The box is highlighted while the list is open or the box is hovered, and its border is stronger
// when the list is open (alpha 200) than when the box is only hovered (alpha 150).
void DrawLanguageRow(NanoVG& context, const korvane::OverlaySnapshot& snapshot)
{
    const bool open = snapshot.languageListOpen;
    const bool highlighted = open || snapshot.hoverAction == kActionLanguageBox;
    PathRoundedRect(context, {212, 309, 180, 26}, 6);
    SetFill(context, highlighted ? Rgba{40, 42, 46} : Rgba{26, 28, 31});
    context.fill();
    Rgba border{64, 67, 72};
    if (open)
        border = WithAlpha(kAccentCyan, 200);
    else if (highlighted)
        border = WithAlpha(kAccentCyan, 150);
    SetStroke(context, border);
    context.strokeWidth(1);
    context.stroke();

    // The language choice is read with load at each draw, so the box always names the current
    // language.
    const int choice = static_cast<int>(korvane::LanguageChoice.load());
    DrawPageText(context, LanguageDisplayName(choice), 224, 322.5f, 16, kAccentCyan, 140);

    // Points down while the list is closed, up while it is open.
    const float d = open ? -1.0f : 1.0f;
    // With d = 1 the tip of the arrow sits at y 324.5 and the wings at 320; with d = -1 these flip
    // to 319.5 and 324.
    context.beginPath();
    context.moveTo(371.5f, 322 - 2 * d);
    context.lineTo(376, 322 + 2.5f * d);
    context.lineTo(380.5f, 322 - 2 * d);
    SetStroke(context, highlighted ? kAccentCyan : kLabelGrey);
    context.strokeWidth(1.6f);
    context.lineCap(NanoVG::ROUND);
    context.lineJoin(NanoVG::ROUND);
    context.stroke();
    // The cap and join are put back so that later strokes are not drawn rounded.
    context.lineCap(NanoVG::BUTT);
    context.lineJoin(NanoVG::MITER);
}

// Six rows, 26 high, start at 143, so row i spans 143 + 26i; row 5 ends at 299, inside the panel
// that runs from 139 to 303.
void DrawLanguageList(NanoVG& context, const korvane::OverlaySnapshot& snapshot)
{
    DrawPopupPanel(context, {212, 139, 180, 164}, 8);

    const int current = static_cast<int>(korvane::LanguageChoice.load());
    for (int i = 0; i < 6; ++i) {
        const float top = 143 + 26.0f * static_cast<float>(i);
        const bool hoveredRow = snapshot.hoverAction == kActionLanguageRow && snapshot.hoverIndex == i;
        if (hoveredRow) {
            PathRoundedRect(context, {216, top + 1, 172, 24}, 5);
            SetFill(context, kHighlight);
            context.fill();
        }
        Rgba colour = hoveredRow ? kBrightText : kLightText;
        // The current language is marked with a check and drawn in cyan, which overrides the hover
        // colour.
        if (i == current) {
            colour = kAccentCyan;
            context.beginPath();
            context.moveTo(224, top + 13);
            context.lineTo(228, top + 17);
            context.lineTo(235, top + 8.5f);
            SetStroke(context, kAccentCyan);
            context.strokeWidth(1.8f);
            context.stroke();
        }
        DrawPageText(context, LanguageDisplayName(i), 244, top + 13.5f, 16, colour, 136);
    }
    // The divider at 169.5 sits under the first row (143 + 26 = 169), setting row 0 apart from the
    // others.
    DrawPageLine(context, 222, 169.5f, 382, 169.5f, kRowDivider, 1);
}

}  // namespace DISTRHO
