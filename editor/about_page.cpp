/*
 * Draws the About page with NanoVG over the 840 by 468 editor. The page is a dimmed backdrop with
 * a shadowed panel and a header, then the maker link, two dividers, the credit lines and a close
 * hint. DrawPageFrame and DrawPageHeader are declared in the header for use on other pages too.
 * Positions come from kAboutPanelRect and LayoutAboutPage, and the model's hoveredElement decides
 * whether the link is drawn as hovered.
 */
#include "editor/about_page.h"

#include <string>

#include "i18n/translate.h"

namespace DISTRHO {

namespace {

// BrandMarkWidth takes the same scale, so the word mark starts 14 units past the mark's right
// edge.
constexpr float kMarkScale = 0.40625f;
constexpr Rgba kDividerColour{58, 61, 66};

void DrawDivider(NanoVG& context, float left, float right, float y)
{
    // Callers pass y values ending in .5 (84.5, 184.5, 270.5), so this 1-wide stroke covers one
    // pixel row instead of blurring across two.
    context.beginPath();
    context.moveTo(left, y);
    context.lineTo(right, y);
    SetStroke(context, kDividerColour);
    context.strokeWidth(1);
    context.stroke();
}

}  // namespace

void DrawPageFrame(NanoVG& context, const Rect& p)
{
    context.beginPath();
    // Translucent near-black over the whole editor dims it behind the panel.
    context.rect(0, 0, 840, 468);
    SetFill(context, {8, 9, 11, 190});
    context.fill();

    // The shadow is a box gradient 6 below the panel, with radius 10 and feather 26. It fades from
    // alpha 170 to 0 inside a rectangle 30 larger on each side, so the feather is not clipped.
    context.beginPath();
    context.rect(p.x - 30, p.y - 30, p.w + 60, p.h + 60);
    context.fillPaint(
        context.boxGradient(p.x, p.y + 6, p.w, p.h, 10, 26, ToColor({0, 0, 0, 170}), ToColor({0, 0, 0, 0})));
    context.fill();

    // Panel body: rounded by 10, shaded from lighter at the top to darker at the bottom, with a
    // 1-wide border.
    PathRoundedRect(context, p, 10);
    context.fillPaint(context.linearGradient(p.x, p.y, p.x, p.y + p.h, ToColor({34, 36, 40}), ToColor({22, 23, 26})));
    context.fill();
    SetStroke(context, {66, 69, 74});
    context.strokeWidth(1);
    context.stroke();

    // A 2-high accent strip along the top edge, inset 24 on each side, fading from transparent
    // cyan on the left to nearly opaque on the right.
    context.beginPath();
    context.rect(p.x + 24, p.y, p.w - 48, 2);
    context.fillPaint(context.linearGradient(p.x + 24, p.y, p.x + p.w - 24, p.y, ToColor(WithAlpha(kAccentCyan, 0)),
                                             ToColor(WithAlpha(kAccentCyan, 230))));
    context.fill();
}

void DrawPageHeader(NanoVG& context, const Rect& p, std::string_view subtitle, std::string_view version)
{
    const float left = p.x + 32;
    const float right = p.x + p.w - 32;
    DrawBrandMark(context, left, p.y + 40, kMarkScale, kBrightText, kAmber);
    const float wordLeft = left + BrandMarkWidth(kMarkScale) + 14;
    DrawTrackedText(context, "KORVANE", "Michroma", wordLeft, p.y + 40, 22, kBrightText, 3);
    DrawTrackedText(context, subtitle, "Saira", wordLeft, p.y + 64, 10.5f, kDimText, 3);
    // The version is right-aligned on the subtitle's row, at the same 32 inset as the divider's
    // right end.
    DrawTrackedTextRight(context, "Version " + std::string(version), "Saira", right, p.y + 64, 12, kDimText, 0.5f);
    DrawDivider(context, left, right, p.y + 84.5f);
}

void DrawAboutPage(NanoVG& context, const AboutPageModel& model)
{
    const Rect& panel = kAboutPanelRect;
    const AboutPageLayout layout = LayoutAboutPage();
    const float right = panel.x + panel.w - 32;

    DrawPageFrame(context, panel);
    DrawPageHeader(context, panel, korvane::Translate("WORK TIME TRACKING"), model.version);
    DrawLinkText(context, kMakerWebHost, model.hoveredElement == kAboutWebLink, layout.contentLeft,
                 layout.webLink.y + layout.webLink.h / 2, 13);
    DrawDivider(context, layout.contentLeft, right, 184.5f);
    DrawDivider(context, layout.contentLeft, right, 270.5f);

    // Credit lines start at y 318 and sit 21 apart. Empty lines are skipped and take no space. The
    // first line drawn is larger and grey, and every line is fitted to the width between
    // contentLeft and the right inset.
    float y = 318;
    bool first = true;
    for (const std::string& line : AboutCreditLines(model)) {
        if (line.empty())
            continue;
        DrawTrackedTextFit(context, line, "Saira", layout.contentLeft, y, first ? 12.5f : 11.5f,
                           first ? kLabelGrey : kDimText, 0.2f, right - layout.contentLeft);
        first = false;
        y += 21;
    }

    // Unlike the header, the hint is right-aligned on the panel's outer edge, not at the 32 inset.
    DrawTrackedTextRight(context, "CLICK ANYWHERE TO CLOSE", "Saira", panel.x + panel.w, 400, 10, kDimText, 2.2f);
}

}  // namespace DISTRHO
