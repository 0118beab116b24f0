/*
 * Paints the two button faces of the full view: the timer button, whose colours, halo, icon and
 * label follow the running flag, and the settings button with its gear. Both faces work the same
 * way. They lay the background fills first, then fit the translated label to the width left beside
 * the icon, and centre the icon and label together as one group. Hover and press flags come from
 * the caller, and nothing is kept between calls.
 */
#include "editor/main_view.h"

#include <cmath>

#include "i18n/translate.h"

namespace DISTRHO {

using korvane::Translate;

// The order of steps sets what lies on top: the halo first, then the body, the inner tint, the
// stroke and the icon, then the glowing label last.
void DrawMainButton(NanoVG& context, const Rect& r, bool running, bool hovered, bool pressed)
{
    // The halo is drawn only while running. It fills a rectangle 30 units larger on every side
    // with a box gradient that fades to transparent, and it is brighter when hovered (alpha 55
    // against 40).
    if (running) {
        context.beginPath();
        context.rect(r.x - 30, r.y - 30, r.w + 60, r.h + 60);
        context.fillPaint(context.boxGradient(r.x, r.y, r.w, r.h, 12, 26,
                                              ToColor(WithAlpha(kAccentCyan, hovered ? 55 : 40)),
                                              ToColor(WithAlpha(kAccentCyan, 0))));
        context.fill();
    }

    PathRoundedRect(context, r, 12);
    context.fillPaint(running ? context.linearGradient(r.x, r.y, r.x, r.y + r.h, ToColor({16, 44, 48}), ToColor({12, 32, 35}))
                              : context.linearGradient(r.x, r.y, r.x, r.y + r.h, ToColor({44, 36, 24}), ToColor({33, 28, 20})));
    context.fill();
    // NanoVG keeps the current path after fill, so this second fill reuses the rounded rectangle
    // from above. Its box gradient runs from clear in the middle to a tint at the edges.
    context.fillPaint(context.boxGradient(r.x, r.y, r.w, r.h, 12, 18, ToColor({0, 0, 0, 0}),
                                          ToColor(running ? WithAlpha(kAccentCyan, 20) : WithAlpha(kAmber, 25))));
    context.fill();

    // The stroke path is inset by 1.5 units with a radius one smaller, so the 2.5-unit line stays
    // inside the body.
    PathRoundedRect(context, {r.x + 1.5f, r.y + 1.5f, r.w - 3, r.h - 3}, 11);
    SetStroke(context, running ? kAccentCyan : WithAlpha(kAmber, pressed ? 255 : hovered ? 230 : 190));
    context.strokeWidth(2.5f);
    context.stroke();

    // Room for the 33-unit icon, its 28-unit gap and 60 units of margin.
    const char* label = Translate(running ? "STOP TIMER" : "START TIMER");
    context.fontFace("Saira");
    NanoTextMeasurer measurer(context);
    const FittedText fitted = FitTrackedText(measurer, label, 37, 5.5f, r.w - 121);
    context.fontSize(fitted.size);
    const float labelWidth = MeasureTrackedText(context, label, fitted.tracking);
    // The 61 is the icon's 33 units plus its 28-unit gap, and the whole group is moved a further 6
    // units left. For example, with r.w 400 and a label 200 wide, x0 is r.x + 200 − 130.5 − 6 =
    // r.x + 63.5.
    const float x0 = r.x + r.w / 2 - (labelWidth + 61) / 2 - 6;
    const float cy = r.y + r.h / 2;

    context.beginPath();
    // When running, the icon is a 33-unit square centred on cy. When stopped, it is a triangle
    // from x0 + 4 to x0 + 35 with its tip at cy.
    if (running) {
        context.roundedRect(x0, cy - 16.5f, 33, 33, 2);
        SetFill(context, kAccentCyan);
    } else {
        context.moveTo(x0 + 4, cy - 18.15f);
        context.lineTo(x0 + 35, cy);
        context.lineTo(x0 + 4, cy + 18.15f);
        context.closePath();
        SetFill(context, kAmber);
    }
    context.fill();

    const Rgba colour = running ? kAccentCyan : kAmber;
    // The label is drawn twice at the same place: first blurred and half transparent as a glow,
    // then sharp. Blur must go back to 0 before the second pass, or the sharp copy blurs too.
    context.fontBlur(8);
    SetFill(context, WithAlpha(colour, running ? 55 : 70));
    DrawTrackedGlyphs(context, label, x0 + 61, cy + 1, fitted.tracking);
    context.fontBlur(0);
    SetFill(context, colour);
    DrawTrackedGlyphs(context, label, x0 + 61, cy + 1, fitted.tracking);
}

namespace {

// Eight teeth around a hole, filled in one go.
void DrawGear(NanoVG& context, float cx, float cy)
{
    constexpr double kPi = 3.14159265358979323846;
    context.beginPath();
    // There are 32 points a sixteenth of π apart, starting half a step before angle 0. Points with
    // i % 4 of 1 or 2 lie on the outer radius of 17 and the rest on 13.26, which gives 8 teeth of
    // two outer corners each.
    for (int i = 0; i < 32; ++i) {
        const double angle = (2 * i - 1) * kPi / 32;
        const double radius = (i % 4 == 1 || i % 4 == 2) ? 17 : 13.26;
        const float px = cx + static_cast<float>(radius * std::cos(angle));
        const float py = cy + static_cast<float>(radius * std::sin(angle));
        if (i == 0)
            context.moveTo(px, py);
        else
            context.lineTo(px, py);
    }
    context.closePath();
    context.circle(cx, cy, 6.12f);
    // The winding is set on the last sub-path, the circle, so the single fill leaves it as a hole.
    context.pathWinding(NanoVG::CW);
    SetFill(context, {150, 153, 158});
    context.fill();
}

}  // namespace

void DrawSettingsButton(NanoVG& context, const Rect& r, bool hovered, bool pressed)
{
    // The drop shadow's rectangle reaches 14 units below the button, and its gradient box sits 4
    // units lower than the button.
    context.beginPath();
    context.rect(r.x - 10, r.y - 10, r.w + 20, r.h + 24);
    context.fillPaint(
        context.boxGradient(r.x, r.y + 4, r.w, r.h, 12, 12, ToColor({0, 0, 0, 110}), ToColor({0, 0, 0, 0})));
    context.fill();

    PathRoundedRect(context, r, 12);
    Rgba top{46, 48, 52};
    Rgba bottom{38, 40, 44};
    // When pressed, the top colour is darker than the bottom one, so the gradient runs the other
    // way. Hover only lightens the top colour.
    if (pressed) {
        top = {36, 38, 42};
        bottom = {40, 42, 46};
    } else if (hovered) {
        top = {52, 54, 59};
    }
    context.fillPaint(context.linearGradient(r.x, r.y, r.x, r.y + r.h, ToColor(top), ToColor(bottom)));
    context.fill();
    SetStroke(context, {20, 21, 24});
    context.strokeWidth(1.5f);
    context.stroke();

    context.beginPath();
    context.moveTo(r.x + 12, r.y + 1.5f);
    context.lineTo(r.x + r.w - 12, r.y + 1.5f);
    SetStroke(context, {70, 72, 77});
    context.strokeWidth(1);
    context.stroke();

    // Room for the 34-unit gear, its 14-unit gap and 28 units of margin.
    const char* label = Translate("SETTINGS");
    context.fontFace("Saira");
    NanoTextMeasurer measurer(context);
    const FittedText fitted = FitTextNarrowingFirst(measurer, label, 24, 4, 1.5f, r.w - 76);
    context.fontSize(fitted.size);
    const float labelWidth = MeasureTrackedText(context, label, fitted.tracking);
    // The 48 is the 34-unit gear plus its 14-unit gap. The gear is centred 17 units, half its
    // width, past x0.
    const float x0 = r.x + r.w / 2 - (labelWidth + 48) / 2;
    const float cy = r.y + r.h / 2;

    DrawGear(context, x0 + 17, cy);
    DrawTrackedText(context, label, "Saira", x0 + 48, cy + 1, fitted.size, kLightText, fitted.tracking);
}

}  // namespace DISTRHO
