/*
 * Paints the fixed frame of the 840 x 468 main view. The canvas and shadowed panel come first,
 * then the header with brand mark, maker name, mode line and compact toggle, then the divider, and
 * last the footer with counting mode, brand and version. DrawMainFrame is the only entry, and it
 * calls the helpers in that order, so each later part lies over the earlier ones. Only the mode
 * colour and text, the toggle's hover and the footer texts depend on the display record.
 */
#include "editor/main_view.h"

#include "editor/logic/view_text.h"
#include "i18n/translate.h"

namespace DISTRHO {

using korvane::Translate;

namespace {

constexpr float kHeaderMarkScale = 0.40625f;
constexpr float kFooterMarkScale = 0.25f;

void DrawCanvasAndPanel(NanoVG& context)
{
    context.beginPath();
    context.rect(0, 0, 840, 468);
    SetFill(context, kCanvasBlack);
    context.fill();

    context.beginPath();
    context.rect(4, 19, 832, 449);
    // This is the panel's shadow: its gradient box sits 6 px below the panel and fades from black
    // at alpha 150 to clear over 22 px.
    context.fillPaint(context.boxGradient(24, 35, 792, 409, 10, 22, ToColor({0, 0, 0, 150}), ToColor({0, 0, 0, 0})));
    context.fill();

    PathRoundedRect(context, {24, 29, 792, 409}, 10);
    context.fillPaint(context.linearGradient(0, 29, 0, 438, ToColor({45, 47, 51}), ToColor({35, 37, 40})));
    context.fill();
    SetStroke(context, {62, 65, 70});
    context.strokeWidth(1);
    context.stroke();
}

void DrawHeader(NanoVG& context, const korvane::DisplayData& data)
{
    DrawBrandMark(context, 53, 54, kHeaderMarkScale, kBrightText, kAmber);

    context.fontFace("Michroma");
    context.fontSize(19);
    context.fontBlur(0);
    SetFill(context, kBrightText);
    // The maker name's measured width places KORVANE 14 px after it, so the pair stays joined at
    // any glyph width.
    const float makerWidth = DrawTrackedGlyphs(context, "QUENLIT", 101.09375f, 55, 3);
    SetFill(context, kLabelGrey);
    DrawTrackedGlyphs(context, "KORVANE", 101.09375f + makerWidth + 14, 55, 3);

    // The mode line and its dot light only while running and while statusMode isn't 3; otherwise
    // both are dim.
    const bool lit = data.running && data.statusMode != 3;
    const Rgba modeColour = lit ? kAccentCyan : kDimText;
    const char* mode = Translate(data.manualMode ? "MANUAL MODE" : "AUTO TRACKING");
    DrawTrackedTextRight(context, mode, "Saira", 750, 55.5f, 17, modeColour, 3);
    // The dot sits 16 px left of the right-aligned mode text, measured with the same tracking, so
    // it follows the translated label's length.
    DrawStatusDot(context, lit, 750 - MeasureTrackedText(context, mode, 3) - 16, 55.5f, 5, modeColour);

    DrawCompactToggle(context, {764, 41, 29, 29}, true, data.compactToggleHovered);
}

void DrawDivider(NanoVG& context)
{
    context.strokeWidth(1);
    context.beginPath();
    // A dark line with a lighter one a pixel below it forms the divider.
    context.moveTo(25, 403);
    context.lineTo(815, 403);
    SetStroke(context, {22, 23, 26});
    context.stroke();
    context.beginPath();
    context.moveTo(25, 404);
    context.lineTo(815, 404);
    SetStroke(context, {52, 54, 58});
    context.stroke();
}

void DrawFooter(NanoVG& context, const korvane::DisplayData& data)
{
    DrawTrackedText(context, FooterText(data), "Saira", 46, 420, 14.5f, kDimText, 3);

    context.fontFace("Michroma");
    context.fontSize(13);
    context.fontBlur(0);
    // A null version draws as empty. The brand then ends at 792 - 0 - 22 = 770.
    const char* version = data.versionText != nullptr ? data.versionText : "";
    const float versionWidth = MeasureTrackedText(context, version, 2.5f);
    SetFill(context, kDimText);
    DrawTrackedGlyphs(context, version, 792 - versionWidth, 420.5f, 2.5f);

    const char* brand = "QUENLIT AUDIO";
    // The footer is laid out right to left from 792: version, a 22 px gap, then the brand. A 60 px
    // version, for example, puts the brand's end at 710.
    const float brandStart = 792 - versionWidth - 22 - MeasureTrackedText(context, brand, 2.5f);
    SetFill(context, kLabelGrey);
    DrawTrackedGlyphs(context, brand, brandStart, 420.5f, 2.5f);

    // The footer mark is placed 28.75 px left of where the brand starts.
    DrawBrandMark(context, brandStart - 28.75f, 420, kFooterMarkScale, kLabelGrey, WithAlpha(kAmber, 220));
}

}  // namespace

void DrawMainFrame(NanoVG& context, const korvane::DisplayData& data)
{
    DrawCanvasAndPanel(context);
    DrawHeader(context, data);
    DrawDivider(context);
    DrawFooter(context, data);
}

}  // namespace DISTRHO
