/*
 * Draws the project box and the earnings panel of the editor's main view with NanoVG, in a column
 * from x 614 to 780. Each entry point takes DrawParts and paints the static Layer parts (labels,
 * name, rules) apart from the Live parts (durations and the amount), so a caller can paint either
 * set alone. The project name is drawn on one line when it fits or cannot wrap, and otherwise over
 * two smaller lines.
 */
#include "editor/main_view.h"

#include <string>

#include "core/format.h"
#include "i18n/translate.h"

namespace DISTRHO {

using korvane::FormatDuration;
using korvane::FormatMoney;
using korvane::Translate;

namespace {

constexpr float kBoxLeft = 614;
constexpr float kBoxRight = 780;
// The width the name is fitted and wrapped to.
constexpr float kNameWidth = 172;

void DrawRule(NanoVG& context, float y)
{
    context.beginPath();
    context.moveTo(kBoxLeft, y);
    context.lineTo(kBoxRight, y);
    SetStroke(context, {48, 50, 55});
    context.strokeWidth(1);
    context.stroke();
}

void DrawName(NanoVG& context, const std::string& text)
{
    context.fontFace("Saira");
    context.fontBlur(0);
    NanoTextMeasurer measurer(context);
    measurer.SetFontSize(28);
    // Fits on one line once shrunk to 21.
    if (TextFitsWidth(measurer, text, kNameWidth * 21 / 28) || text.find(' ') == std::string::npos) {
        DrawTextFitEllipsis(context, text, kBoxLeft, 151, kNameWidth, 28, 17);
        return;
    }
    context.fontSize(20);
    // Three rows are asked for so that the count shows whether text is left over after the second.
    NanoVG::TextRow rows[3];
    const char* end = text.data() + text.size();
    // Breaking stops at breakEnd, which can fall short of the text's end.
    const char* breakEnd = text.data() + CellCharactersEnd(text, 0, false);
    const int count = context.textBreakLines(text.data(), breakEnd, kNameWidth, rows[0], 3);
    if (count <= 0)
        return;
    context.textAlign(NanoVG::ALIGN_LEFT | NanoVG::ALIGN_MIDDLE);
    // The first row is drawn as broken, at y 140; the second sits at y 162.
    context.text(kBoxLeft, 140, rows[0].start, rows[0].end);
    if (count >= 2) {
        // With exactly two rows covering all of the text, the second row ends where it broke;
        // otherwise it runs to the text's end, so leftover words are shortened with an ellipsis
        // instead of being dropped.
        const char* restEnd = count == 2 && breakEnd == end ? rows[1].end : end;
        DrawTextFitEllipsis(context, std::string_view(rows[1].start, static_cast<std::size_t>(restEnd - rows[1].start)),
                            kBoxLeft, 162, kNameWidth, 20, 20);
    }
}

void DrawPencil(NanoVG& context, float p)
{
    context.strokeWidth(2.2f);
    context.beginPath();
    // The shaft runs from lower left to upper right around x = p; the short amber stroke at its
    // lower end is the tip.
    context.moveTo(p - 4, 184);
    context.lineTo(p + 4, 176);
    SetStroke(context, kDimText);
    context.stroke();
    context.beginPath();
    context.moveTo(p - 5, 185);
    context.lineTo(p - 3, 183);
    SetStroke(context, kAmber);
    context.stroke();
}

void DrawTimeRow(NanoVG& context, const char* label, double seconds, float y, DrawParts parts)
{
    if (Paints(parts, DrawParts::Layer))
        DrawTrackedText(context, Translate(label), "Saira", kBoxLeft, y, 13, kDimText, 2.6f);
    if (Paints(parts, DrawParts::Live))
        DrawTrackedTextRight(context, FormatDuration(seconds), "Saira", kBoxRight, y, 17, kLightText, 1.2f);
}

void DrawAmount(NanoVG& context, const korvane::DisplayData& data)
{
    // Hours times the hourly rate: 5400 seconds at a rate of 40 gives 1.5 * 40 = 60.
    const std::string amount = FormatMoney(data.currency, true, data.projectSeconds / 3600 * data.rate);
    context.fontFace("Rajdhani");
    context.fontBlur(0);
    NanoTextMeasurer measurer(context);
    measurer.SetFontSize(68);
    const float width = measurer.Advance(amount);
    // The font shrinks so that the amount is at most 170 wide: 200 wide at 68 becomes 68 * 170 /
    // 200 = 57.8.
    context.fontSize(width > 170 ? 68 * 170 / width : 68);
    context.textAlign(NanoVG::ALIGN_LEFT | NanoVG::ALIGN_MIDDLE);
    // A stopped timer draws the amount at alpha 170 instead of full.
    SetFill(context, WithAlpha(kAmber, data.running ? 255 : 170));
    context.text(613, 175, amount.data(), amount.data() + amount.size());
}

// The project label, the name and its source, RENAME and the rule.
void DrawNameRows(NanoVG& context, const korvane::DisplayData& data)
{
    DrawTrackedText(context, Translate("PROJECT"), "Saira", kBoxLeft, 105, 18.5f, kLabelGrey, 4);

    const bool unnamed = data.projectName.empty();
    SetFill(context, unnamed ? kFaintText : kBrightText);
    DrawName(context, unnamed ? std::string(Translate("Click to name")) : data.projectName);

    // A long RENAME translation is drawn smaller, so that it never takes
    // more than 90 units from the source label.
    const char* rename = Translate("RENAME");
    context.fontFace("Saira");
    context.fontSize(12);
    const float renameWidth = MeasureTrackedText(context, rename, 2.4f);
    // For example, RENAME measuring 120 gives k = 0.75: drawn at size 9 with tracking 1.8, it is
    // about 90 wide and starts near x 690.
    const float k = renameWidth > 90 ? 90 / renameWidth : 1;
    const float renameLeft = kBoxRight - renameWidth * k;

    // The source label stops 24 short of RENAME, leaving room for the pencil drawn 12 to its left.
    DrawTrackedTextFit(context, Translate(data.nameFromDaw ? "FROM DAW" : "CUSTOM NAME"), "Saira", kBoxLeft, 180, 12,
                       kFaintText, 2.4f, renameLeft - 24 - kBoxLeft);
    DrawPencil(context, renameLeft - 12);
    DrawTrackedTextRight(context, rename, "Saira", kBoxRight, 180, 12 * k, kDimText, 2.4f * k);

    DrawRule(context, 196.5f);
}

}  // namespace

void DrawProjectBox(NanoVG& context, const korvane::DisplayData& data, DrawParts parts)
{
    if (Paints(parts, DrawParts::Layer))
        DrawNameRows(context, data);
    // The time rows are called on every pass; DrawTimeRow itself chooses the label or the value by
    // parts.
    DrawTimeRow(context, "TODAY", data.todaySeconds, 216, parts);
    DrawTimeRow(context, "SESSION", data.pendingSeconds, 242, parts);
}

void DrawEarningsPanel(NanoVG& context, const korvane::DisplayData& data, DrawParts parts)
{
    const bool layer = Paints(parts, DrawParts::Layer);
    if (layer)
        DrawTrackedText(context, Translate("EARNINGS"), "Saira", kBoxLeft, 105, 18.5f, kLabelGrey, 4);
    if (Paints(parts, DrawParts::Live))
        DrawAmount(context, data);
    // A Live-only pass ends after the amount; the rule and the rate belong to the layer.
    if (!layer)
        return;

    DrawRule(context, 217.5f);
    DrawTrackedText(context, FormatMoney(data.currency, true, data.rate) + " / h", "Saira", kBoxLeft, 237, 23,
                    kLightText, 1);
}

}  // namespace DISTRHO
