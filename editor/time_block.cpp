/*
 * Paints the main view's time block in parts: the static Layer pass draws the panels, the labels,
 * the status word and the eye, and the Live pass draws the clock digits and the budget line. Each
 * piece checks Paints for the pass it belongs to, so a caller can repaint just the changing parts.
 * The right-hand panel shows either the earnings or the project box, depending on showEarnings.
 */
#include "editor/main_view.h"

#include <utility>

#include "editor/logic/view_text.h"
#include "i18n/translate.h"

namespace DISTRHO {

using korvane::Translate;

namespace {

void DrawClock(NanoVG& context, const korvane::DisplayData& data, DrawParts parts)
{
    // One reading provides the label key, the digits and the over-budget flag, so the label and
    // the digits always agree in colour.
    const ClockReading clock = ProjectClock(data);
    if (Paints(parts, DrawParts::Layer))
        DrawTrackedText(context, Translate(clock.labelKey), "Saira", 71, 105, 18.5f,
                        clock.overBudget ? kOverBudgetRed : kLabelGrey, 4);
    if (!Paints(parts, DrawParts::Live))
        return;
    const Rgba colour = clock.overBudget ? kOverBudgetRed : kAmber;
    // A stopped clock is drawn at alpha 170 instead of 255, so running and paused look different.
    DrawClockText(context, clock.text, 150, 3, 312, 171, WithAlpha(colour, data.running ? 255 : 170));
}

void DrawBudget(NanoVG& context, const korvane::DisplayData& data)
{
    // There is no budget line or bar unless the budget is above zero.
    if (!(data.budgetSeconds > 0))
        return;
    const BudgetLine line = MainBudgetLine(data);
    Rgba colour = kDimText;
    if (line.tone == BudgetTone::Over)
        colour = kOverBudgetRed;
    else if (line.tone == BudgetTone::Warning)
        colour = kAmber;
    DrawTrackedText(context, line.text, "Saira", 71, 240.5f, 15, colour, 2.6f);

    PathRoundedRect(context, {71, 251, 230, 3}, 1.5f);
    SetFill(context, {50, 52, 56});
    context.fill();
    // The filled part is 230 × barShare wide; for example, a share of 0.5 fills 115 of the
    // 230-pixel track.
    PathRoundedRect(context, {71, 251, static_cast<float>(230 * line.barShare), 3}, 1.5f);
    SetFill(context, colour);
    context.fill();
}

void DrawStatus(NanoVG& context, const korvane::DisplayData& data)
{
    const char* word = Translate("PAUSED");
    Rgba colour = kDimText;
    // Mode 0 is tracking (cyan with a lit dot), 1 is waiting (amber), 3 is another instance (dim);
    // any other value falls back to PAUSED in dim text.
    switch (data.statusMode) {
    case 0:
        word = Translate("status@@TRACKING");
        colour = kAccentCyan;
        break;
    case 1:
        word = Translate("WAITING");
        colour = kAmber;
        break;
    case 3:
        word = Translate("OTHER INSTANCE");
        break;
    default:
        break;
    }
    DrawTrackedTextRight(context, word, "Saira", 547, 240.5f, 15.5f, colour, 2.8f);
    // The word is measured with the same tracking so that the dot lands 16 pixels left of the
    // right-aligned text.
    const float width = MeasureTrackedText(context, word, 2.8f);
    DrawStatusDot(context, data.statusMode == 0, 547 - width - 16, 240.5f, 4.5f, colour);
}

// Shows whether the earnings replace the project box; it reacts to nothing.
void DrawEye(NanoVG& context, bool open)
{
    const Rgba colour = open ? kAmber : kDimText;
    context.beginPath();
    context.moveTo(758, 105);
    context.quadTo(769, 92, 780, 105);
    context.quadTo(769, 118, 758, 105);
    context.closePath();
    SetStroke(context, colour);
    context.strokeWidth(1.6f);
    context.stroke();
    context.beginPath();
    context.circle(769, 105, 3.2f);
    SetFill(context, colour);
    context.fill();
    if (open)
        return;
    for (const auto& [stroke, width] : {std::pair<Rgba, float>{{16, 18, 21}, 4.0f}, {colour, 1.6f}}) {
        context.beginPath();
        context.moveTo(760, 113);
        context.lineTo(778, 97);
        SetStroke(context, stroke);
        context.strokeWidth(width);
        context.stroke();
    }
}

}  // namespace

// The panels come before the content and the eye comes last so that the eye draws over the
// right-hand panel.
void DrawTimeBlock(NanoVG& context, const korvane::DisplayData& data, DrawParts parts)
{
    const bool layer = Paints(parts, DrawParts::Layer);
    if (layer)
        DrawPanel(context, {44, 78, 532, 185});
    DrawClock(context, data, parts);
    if (Paints(parts, DrawParts::Live))
        DrawBudget(context, data);
    if (layer) {
        DrawStatus(context, data);
        DrawPanel(context, {591, 78, 207, 185});
    }
    // The earnings panel and the project box both receive parts and decide for themselves what
    // belongs to each pass.
    if (data.showEarnings)
        DrawEarningsPanel(context, data, parts);
    else
        DrawProjectBox(context, data, parts);
    if (layer)
        DrawEye(context, data.showEarnings);
}

}  // namespace DISTRHO
