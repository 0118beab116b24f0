/*
 * Text and line drawing for the overlay pages. Left- and right-aligned page text share one helper,
 * which sets font, colour and alignment and cuts the text to a width. This file also draws the
 * amber status line of the TEAM and ALBUM pages and a single stroked line.
 */
#include <string>

#include "editor/overlay_pages.h"
#include "i18n/translate.h"

namespace DISTRHO {

namespace {

void DrawAligned(NanoVG& context, std::string_view text, int align, float x, float y, float size, Rgba colour,
                 float maxWidth)
{
    context.fontFace("Saira");
    context.fontSize(size);
    context.fontBlur(0);
    SetFill(context, colour);
    context.textAlign(align);
    // A maxWidth of 0 or less draws the full text; a positive one has FitTextEllipsis cut it to
    // fit.
    const std::string cut = maxWidth > 0 ? FitTextEllipsis(context, text, maxWidth) : std::string(text);
    // Empty text, or text cut to nothing, draws nothing.
    if (!cut.empty())
        context.text(x, y, cut.data(), cut.data() + cut.size());
}

}  // namespace

void DrawPageText(NanoVG& context, std::string_view text, float x, float y, float size, Rgba colour, float maxWidth)
{
    DrawAligned(context, text, NanoVG::ALIGN_LEFT | NanoVG::ALIGN_MIDDLE, x, y, size, colour, maxWidth);
}

void DrawPageTextRight(NanoVG& context, std::string_view text, float x, float y, float size, Rgba colour,
                       float maxWidth)
{
    DrawAligned(context, text, NanoVG::ALIGN_RIGHT | NanoVG::ALIGN_MIDDLE, x, y, size, colour, maxWidth);
}

bool DrawPageStatus(NanoVG& context, const korvane::OverlaySnapshot& snapshot, float y, float maxWidth)
{
    // A null status draws nothing. Otherwise the message is translated at each draw, so it follows
    // the current language.
    if (snapshot.statusMessage == nullptr)
        return false;
    DrawTrackedTextFit(context, korvane::Translate(snapshot.statusMessage), "Saira", 71, y, 13.5f, kAmber, 1.5f,
                       maxWidth);
    return true;
}

void DrawPageLine(NanoVG& context, float x0, float y0, float x1, float y1, Rgba colour, float width)
{
    // Each line begins its own path, so it never joins an earlier stroke.
    context.beginPath();
    context.moveTo(x0, y0);
    context.lineTo(x1, y1);
    SetStroke(context, colour);
    context.strokeWidth(width);
    context.stroke();
}

}  // namespace DISTRHO
