#pragma once

#include <string>
#include <string_view>

#include "NanoVG.hpp"

#include "editor/logic/geometry.h"
#include "editor/logic/text_fit.h"
#include "editor/palette.h"

namespace DISTRHO {

using NanoVG = DGL_NAMESPACE::NanoVG;

// The drawing helpers shared by the views, the controls and the pages. Each
// sets the drawing state it needs and leaves it set. Text is drawn
// left-middle: y is the middle of the line and x its left edge. Tracking is
// extra space after every character but the last, made by drawing one glyph
// at a time.

void SetFill(NanoVG& context, Rgba colour);
void SetStroke(NanoVG& context, Rgba colour);
DGL_NAMESPACE::Color ToColor(Rgba colour);

// Measures through NanoVG's text bounds at the context's current font.
class NanoTextMeasurer : public TextMeasurer {
public:
    explicit NanoTextMeasurer(NanoVG& drawingContext) : context(drawingContext) {}
    float Advance(std::string_view text) override;
    void SetFontSize(float size) override;

private:
    NanoVG& context;
};

// Text alignment of DrawTrackedTextAligned.
enum TextAlignment : int {
    kAlignLeft = 0,
    kAlignCentre = 1,
    kAlignRight = 2,
};

void DrawTrackedText(NanoVG& context, std::string_view text, const char* font, float x, float y, float size,
                     Rgba colour, float tracking);
// Ends at x.
void DrawTrackedTextRight(NanoVG& context, std::string_view text, const char* font, float x, float y, float size,
                          Rgba colour, float tracking);
// Shrinks size and tracking together until the text fits maxWidth (never
// when maxWidth is 0 or below).
void DrawTrackedTextFit(NanoVG& context, std::string_view text, const char* font, float x, float y, float size,
                        Rgba colour, float tracking, float maxWidth);
void DrawTrackedTextAligned(NanoVG& context, std::string_view text, int alignment, const char* font, float x,
                            float y, float size, Rgba colour, float tracking, float maxWidth);
// With the font, size and colour already set; returns the tracked width.
float DrawTrackedGlyphs(NanoVG& context, std::string_view text, float x, float y, float tracking);
float MeasureTrackedText(NanoVG& context, std::string_view text, float tracking);
void DrawLinkText(NanoVG& context, std::string_view text, bool hovered, float x, float y, float size);
// At the current font face: shrinks towards minSize, then cuts with "...".
// The shrunk size stays set.
void DrawTextFitEllipsis(NanoVG& context, std::string_view text, float x, float y, float maxWidth, float size,
                         float minSize);
std::string FitTextEllipsis(NanoVG& context, std::string_view text, float maxWidth);

void DrawStatusDot(NanoVG& context, bool glow, float x, float y, float radius, Rgba colour);
void PathRoundedRect(NanoVG& context, const Rect& rect, float radius);
// The dark inset panel.
void DrawPanel(NanoVG& context, const Rect& rect);
// The overlay's button.
void DrawButton(NanoVG& context, const Rect& rect, std::string_view label, bool hovered, bool accent, bool enabled);
// The button that switches between the full and the compact view.
void DrawCompactToggle(NanoVG& context, const Rect& rect, bool inwardArrows, bool hovered);
// One WORK LOG cell, column 0 DATE to 5 COMMENT, at the font face the page
// has set. Only the editable columns (PERSON, START, END, COMMENT) show the
// highlight.
void DrawLogCell(NanoVG& context, int column, std::string_view text, float maxWidth, float rowCentreY,
                 Rgba rowColour, bool highlighted);
// Every digit takes the cell of the widest digit and a colon 0.42 of it, so
// the clock stands still while its digits change.
void DrawClockText(NanoVG& context, std::string_view text, float size, float gap, float centreX, float centreY,
                   Rgba colour);

// The brand mark's seven bars, their left edge at `left`, centred on
// `centreY`; the third and fifth bar take `accent`.
void DrawBrandMark(NanoVG& context, float left, float centreY, float scale, Rgba colour, Rgba accent);
// Width of the brand mark at a scale.
float BrandMarkWidth(float scale);

}  // namespace DISTRHO
