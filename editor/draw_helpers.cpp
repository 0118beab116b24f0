/*
 * Holds the drawing helpers shared across the editor. Most of the text helpers set the font face,
 * size, colour and left-middle alignment, and then draw one UTF-8 glyph at a time so tracking can
 * be added after each glyph. Measuring goes through NanoTextMeasurer, which lets the fitting
 * routines of the text-fit logic size text through NanoVG's text bounds. The remaining helpers
 * draw shapes: panels, buttons, the compact toggle, status dots, log cells, the fixed-cell clock
 * and the brand mark. Calls depend on order, because each helper reads the font state that earlier
 * calls left set.
 */
#include "editor/draw_helpers.h"

#include <algorithm>

#include "editor/logic/utf8.h"

namespace DISTRHO {

namespace {

using DGL_NAMESPACE::Color;

constexpr int kLeftMiddle = NanoVG::ALIGN_LEFT | NanoVG::ALIGN_MIDDLE;

// Blur is reset to 0 so that a glow pass drawn earlier does not blur this text.
void SetTextStyle(NanoVG& context, const char* font, float size, Rgba colour)
{
    context.fontFace(font);
    context.fontSize(size);
    context.fontBlur(0);
    SetFill(context, colour);
    context.textAlign(kLeftMiddle);
}

// textBounds returns the horizontal advance of the range. The bounds box it fills is not used.
float GlyphAdvance(NanoVG& context, const char* begin, const char* end)
{
    DGL_NAMESPACE::Rectangle<float> bounds;
    return context.textBounds(0, 0, begin, end, bounds);
}

void DrawText(NanoVG& context, std::string_view text, float x, float y)
{
    if (!text.empty())
        context.text(x, y, text.data(), text.data() + text.size());
}

}  // namespace

void SetFill(NanoVG& context, Rgba colour)
{
    context.fillColor(colour.r, colour.g, colour.b, colour.a);
}

void SetStroke(NanoVG& context, Rgba colour)
{
    context.strokeColor(colour.r, colour.g, colour.b, colour.a);
}

Color ToColor(Rgba colour)
{
    // Alpha goes from 0–255 to the 0–1 float that Color takes; for example, 255 gives 1.0.
    return Color(colour.r, colour.g, colour.b, static_cast<float>(colour.a) / 255.0f);
}

float NanoTextMeasurer::Advance(std::string_view text)
{
    // Empty text measures 0 without calling NanoVG.
    if (text.empty())
        return 0;
    return GlyphAdvance(context, text.data(), text.data() + text.size());
}

void NanoTextMeasurer::SetFontSize(float size)
{
    context.fontSize(size);
}

// The loop steps by whole UTF-8 glyphs, so a multibyte character is drawn and measured as one.
// Each step adds the glyph's advance plus the tracking. The returned width drops the last
// tracking, so two glyphs of 10 with tracking 2 give 24 − 2 = 22, and empty text gives 0.
float DrawTrackedGlyphs(NanoVG& context, std::string_view text, float x, float y, float tracking)
{
    context.textAlign(kLeftMiddle);
    const float start = x;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = Utf8GlyphLength(text, pos);
        const char* glyph = text.data() + pos;
        context.text(x, y, glyph, glyph + length);
        x += GlyphAdvance(context, glyph, glyph + length) + tracking;
        pos += length;
    }
    return text.empty() ? 0 : x - start - tracking;
}

float MeasureTrackedText(NanoVG& context, std::string_view text, float tracking)
{
    NanoTextMeasurer measurer(context);
    return TrackedWidth(measurer, text, tracking);
}

void DrawTrackedText(NanoVG& context, std::string_view text, const char* font, float x, float y, float size,
                     Rgba colour, float tracking)
{
    SetTextStyle(context, font, size, colour);
    DrawTrackedGlyphs(context, text, x, y, tracking);
}

// The width is measured after SetTextStyle, so it uses the requested font and size, and the text
// then starts that far left of x.
void DrawTrackedTextRight(NanoVG& context, std::string_view text, const char* font, float x, float y, float size,
                          Rgba colour, float tracking)
{
    SetTextStyle(context, font, size, colour);
    DrawTrackedGlyphs(context, text, x - MeasureTrackedText(context, text, tracking), y, tracking);
}

// The face is set before fitting, so the measurer sizes the text in the right font. The size the
// fitting returns is then applied for drawing.
void DrawTrackedTextFit(NanoVG& context, std::string_view text, const char* font, float x, float y, float size,
                        Rgba colour, float tracking, float maxWidth)
{
    context.fontFace(font);
    NanoTextMeasurer measurer(context);
    const FittedText fitted = FitTrackedText(measurer, text, size, tracking, maxWidth);
    SetTextStyle(context, font, fitted.size, colour);
    DrawTrackedGlyphs(context, text, x, y, fitted.tracking);
}

// Only the centre and right values move the start. kAlignLeft and any unknown value start at x.
void DrawTrackedTextAligned(NanoVG& context, std::string_view text, int alignment, const char* font, float x,
                            float y, float size, Rgba colour, float tracking, float maxWidth)
{
    context.fontFace(font);
    NanoTextMeasurer measurer(context);
    const FittedText fitted = FitTrackedText(measurer, text, size, tracking, maxWidth);
    SetTextStyle(context, font, fitted.size, colour);
    const float width = MeasureTrackedText(context, text, fitted.tracking);
    float start = x;
    if (alignment == kAlignCentre)
        start = x - width / 2;
    else if (alignment == kAlignRight)
        start = x - width;
    DrawTrackedGlyphs(context, text, start, y, fitted.tracking);
}

// The underline is drawn only on hover. It sits 0.62 of the size below the middle of the line and
// is exactly as wide as the tracked glyphs just drawn.
void DrawLinkText(NanoVG& context, std::string_view text, bool hovered, float x, float y, float size)
{
    SetTextStyle(context, "Saira", size, WithAlpha(kAccentCyan, hovered ? 255 : 205));
    const float width = DrawTrackedGlyphs(context, text, x, y, 0.5f);
    if (hovered) {
        context.beginPath();
        context.rect(x, y + 0.62f * size, width, 1);
        SetFill(context, WithAlpha(kAccentCyan, 160));
        context.fill();
    }
}

void DrawTextFitEllipsis(NanoVG& context, std::string_view text, float x, float y, float maxWidth, float size,
                         float minSize)
{
    NanoTextMeasurer measurer(context);
    const ShrunkText shrunk = ShrinkTextWithEllipsis(measurer, text, maxWidth, size, minSize);
    // Alignment is set after shrinking, so the shrunk text, possibly cut, is drawn left-middle at
    // x.
    context.textAlign(kLeftMiddle);
    DrawText(context, shrunk.text, x, y);
}

std::string FitTextEllipsis(NanoVG& context, std::string_view text, float maxWidth)
{
    NanoTextMeasurer measurer(context);
    return FitTextEllipsis(measurer, text, maxWidth);
}

// The glow is a disc three times the radius. Its radial gradient runs from alpha 0.45 at half the
// radius to 0 at the rim, so a radius of 3.5 glows out to 10.5. The solid dot is drawn over it.
void DrawStatusDot(NanoVG& context, bool glow, float x, float y, float radius, Rgba colour)
{
    if (glow) {
        context.beginPath();
        context.circle(x, y, 3 * radius);
        context.fillPaint(context.radialGradient(x, y, 0.5f * radius, 3 * radius,
                                                 Color(colour.r, colour.g, colour.b, 0.45f),
                                                 Color(colour.r, colour.g, colour.b, 0.0f)));
        context.fill();
    }
    context.beginPath();
    context.circle(x, y, radius);
    SetFill(context, colour);
    context.fill();
}

void PathRoundedRect(NanoVG& context, const Rect& rect, float radius)
{
    context.beginPath();
    context.roundedRect(rect.x, rect.y, rect.w, rect.h, radius);
}

// A rim one unit larger with radius 11 shows behind the body. The last fill reuses the body's path
// with a box gradient set 3 units lower, running from clear to dark edges, which shades the
// inside.
void DrawPanel(NanoVG& context, const Rect& r)
{
    PathRoundedRect(context, {r.x - 1, r.y - 1, r.w + 2, r.h + 2}, 11);
    SetFill(context, {60, 63, 68, 120});
    context.fill();

    PathRoundedRect(context, r, 10);
    context.fillPaint(context.linearGradient(r.x, r.y, r.x, r.y + r.h, ToColor({14, 16, 19}), ToColor({19, 21, 24})));
    context.fill();
    SetStroke(context, {6, 7, 9});
    context.strokeWidth(1.5f);
    context.stroke();

    context.fillPaint(
        context.boxGradient(r.x, r.y + 3, r.w, r.h, 10, 10, ToColor({0, 0, 0, 0}), ToColor({0, 0, 0, 90})));
    context.fill();
}

// Hover counts only when enabled. A disabled button ignores accent and dims its label. The label
// is centred and fitted to the width less 14 units.
void DrawButton(NanoVG& context, const Rect& r, std::string_view label, bool hovered, bool accent, bool enabled)
{
    PathRoundedRect(context, r, 6);
    Rgba labelColour = kLightText;
    if (hovered && enabled) {
        SetFill(context, {44, 46, 50});
        context.fill();
        SetStroke(context, WithAlpha(kAccentCyan, 230));
        labelColour = kAccentCyan;
    } else {
        SetFill(context, {32, 34, 38});
        context.fill();
        if (enabled) {
            SetStroke(context, accent ? WithAlpha(kAccentCyan, 150) : Rgba{70, 73, 78});
        } else {
            SetStroke(context, {50, 52, 56});
            labelColour = kFaintText;
        }
    }
    context.strokeWidth(1.4f);
    context.stroke();

    DrawTrackedTextAligned(context, label, kAlignCentre, "Saira", r.x + r.w / 2, r.y + r.h / 2 + 0.5f, 15, labelColour, 2,
                           r.w - 14);
}

// Each of the two strokes runs along the diagonal, from 2 units off centre out to d. The
// arrowhead, with arms of length k, sits at the inner end when inwardArrows is set and at the
// outer end otherwise. For r.w of 22, d is 5.72 and k is 2.64.
void DrawCompactToggle(NanoVG& context, const Rect& r, bool inwardArrows, bool hovered)
{
    PathRoundedRect(context, r, 6);
    SetFill(context, {30, 32, 36, 230});
    context.fill();
    SetStroke(context, hovered ? Rgba{130, 134, 140} : Rgba{62, 65, 70});
    context.strokeWidth(1);
    context.stroke();

    SetStroke(context, hovered ? kBrightText : kLabelGrey);
    context.strokeWidth(1.7f);
    context.lineCap(NanoVG::ROUND);
    context.lineJoin(NanoVG::ROUND);
    const float cx = r.x + r.w / 2;
    const float cy = r.y + r.h / 2;
    const float d = 0.26f * r.w;
    const float k = 0.12f * r.w;
    for (const float i : {-1.0f, 1.0f}) {
        const float px = cx + d * i, py = cy - d * i;
        const float qx = cx + 2 * i, qy = cy - 2 * i;
        context.beginPath();
        context.moveTo(px, py);
        context.lineTo(qx, qy);
        context.stroke();
        context.beginPath();
        if (inwardArrows) {
            context.moveTo(qx + k * i, qy);
            context.lineTo(qx, qy);
            context.lineTo(qx, qy - k * i);
        } else {
            context.moveTo(px - k * i, py);
            context.lineTo(px, py);
            context.lineTo(px, py + k * i);
        }
        context.stroke();
    }
    // Unlike the other helpers, this one puts the cap and join back to their defaults.
    context.lineCap(NanoVG::BUTT);
    context.lineJoin(NanoVG::MITER);
}

void DrawLogCell(NanoVG& context, int column, std::string_view text, float maxWidth, float rowCentreY,
                 Rgba rowColour, bool highlighted)
{
    // These are the left edges of the six columns, indexed by column. A column outside 0–5 draws
    // nothing.
    static constexpr float kColumnX[6] = {62, 168, 274, 338, 462, 480};
    if (column < 0 || column > 5)
        return;
    const bool editable = column == 1 || column == 2 || column == 3 || column == 5;
    // The size is set before cutting, so the ellipsis is measured at 17.
    context.fontSize(17);
    SetFill(context, highlighted && editable ? kAccentCyan : rowColour);
    const std::string fitted = FitTextEllipsis(context, text, maxWidth);
    context.textAlign(kLeftMiddle);
    DrawText(context, fitted, kColumnX[column], rowCentreY);
}

void DrawClockText(NanoVG& context, std::string_view text, float size, float gap, float centreX, float centreY,
                   Rgba colour)
{
    context.fontFace("SairaMedium");
    context.fontSize(size);
    context.fontBlur(0);
    // The cell width is the widest advance among '0' to '9'. Any character that is not a colon,
    // digit or not, takes that cell.
    float digitCell = 0;
    for (const char digit : std::string_view("0123456789"))
        digitCell = std::max(digitCell, GlyphAdvance(context, &digit, &digit + 1));
    const float colonCell = 0.42f * digitCell;

    float total = 0;
    for (const char c : text)
        total += c == ':' ? colonCell : digitCell;
    // The gap goes between characters only. For "12:34" with a 40-unit cell and a gap of 1.5, the
    // total is 160 + 16.8 + 6 = 182.8, so the text starts 91.4 left of centreX.
    if (!text.empty())
        total += gap * static_cast<float>(text.size() - 1);

    context.textAlign(NanoVG::ALIGN_CENTER | NanoVG::ALIGN_MIDDLE);
    SetFill(context, colour);
    float cellStart = centreX - total / 2;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const float cell = text[i] == ':' ? colonCell : digitCell;
        // Each character is centred in its own cell, which keeps narrow digits from shifting their
        // neighbours.
        context.text(cellStart + cell / 2, centreY, text.data() + i, text.data() + i + 1);
        cellStart += cell + gap;
    }
}

void DrawBrandMark(NanoVG& context, float left, float centreY, float scale, Rgba colour, Rgba accent)
{
    static constexpr float kBarHeights[7] = {22.4f, 38.4f, 57.6f, 35.2f, 64.0f, 44.8f, 25.6f};
    // Bars are 7 wide on a 12-unit pitch with rounded ends, all multiplied by scale. Each bar's
    // height is centred on centreY.
    const float width = 7 * scale;
    const float pitch = 12 * scale;
    const float radius = 3.5f * scale;
    for (int i = 0; i < 7; ++i) {
        const float height = kBarHeights[i] * scale;
        context.beginPath();
        context.roundedRect(left + pitch * static_cast<float>(i), centreY - height / 2, width, height, radius);
        SetFill(context, i == 2 || i == 4 ? accent : colour);
        context.fill();
    }
}

float BrandMarkWidth(float scale)
{
    // Six pitches to the last bar's left edge plus that bar's 7-unit width, which is 79 at scale
    // 1.
    return (6 * 12 + 7) * scale;
}

}  // namespace DISTRHO
