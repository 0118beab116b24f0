#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace DISTRHO {

// Text measurement at the drawing context's current font settings. The editor
// measures with NanoVG; tests measure with fixed advances.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Horizontal advance of the text drawn alone from x = 0.
    virtual float Advance(std::string_view text) = 0;
    virtual void SetFontSize(float size) = 0;
};

// Sum of the characters' own advances plus `tracking` between characters;
// 0 for an empty text.
float TrackedWidth(TextMeasurer& measurer, std::string_view text, float tracking);

struct FittedText {
    float size = 0;
    float tracking = 0;
};

// The size (and the tracking scaled with it) at which the tracked text fits
// `maxWidth`; a maximum of 0 or below never shrinks. Leaves the measurer at
// the requested size.
FittedText FitTrackedText(TextMeasurer& measurer, std::string_view text, float size, float tracking,
                          float maxWidth);

// Where the characters a cell considers from byte `from` (a character start)
// end, or backwards begin: a character start or the text's edge. Characters
// of no width (combining marks, joiners, whatever follows a byte the font
// cannot decode) never carry a text past its cell, so the fitting looks no
// further than this, or a text of them would be measured and drawn whole on
// every frame.
std::size_t CellCharactersEnd(std::string_view text, std::size_t from, bool backwards);

struct TextReach {
    // Where the measured span ends (or, backwards, begins).
    std::size_t pos = 0;
    float width = 0;
    // The span is wider than the limit, or the text goes on past the
    // characters a cell considers; otherwise it reaches the text's edge.
    bool wider = false;
};

// Measures from byte `from` (a character start) towards the text's end, or
// backwards towards its start, over spans that double from a few dozen bytes
// until one is wider than `limit` or reaches the edge, never over more
// characters than a cell can show. No character makes a line narrower, so a
// long text costs what its first `limit` units cost, and a text of
// characters that take no width (combining marks, joiners) what a cell's
// worth of characters costs.
TextReach MeasureUntilWider(TextMeasurer& measurer, std::string_view text, std::size_t from, bool backwards,
                            float limit);

// Whether the text's advance is at most `maxWidth`; a long text costs only
// what its first `maxWidth` units cost.
bool TextFitsWidth(TextMeasurer& measurer, std::string_view text, float maxWidth);

// The text cut to `maxWidth` with "..." appended, or unchanged when it fits;
// empty when even "..." does not fit. The cut is the one that removing the
// last character until the rest with "..." fits would find, as long as no
// character makes a line narrower; its cost follows the width, not the
// length of the text.
std::string FitTextEllipsis(TextMeasurer& measurer, std::string_view text, float maxWidth);

// First narrows the spacing between characters (down to `minTracking`) to
// fit `maxWidth`, then shrinks size and spacing together if it still does
// not fit. Characters, not bytes, count. Leaves the measurer at `size`.
FittedText FitTextNarrowingFirst(TextMeasurer& measurer, std::string_view text, float size, float tracking,
                                 float minTracking, float maxWidth);

struct ShrunkText {
    std::string text;
    float size = 0;
};

// First shrinks towards `minSize`, then cuts with "..." as FitTextEllipsis
// does; a text that is down to one byte without fitting stays unchanged.
// Leaves the measurer at the returned size.
ShrunkText ShrinkTextWithEllipsis(TextMeasurer& measurer, std::string_view text, float maxWidth, float size,
                                  float minSize);

}  // namespace DISTRHO
