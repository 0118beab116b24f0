#pragma once

namespace DISTRHO {

// A colour as four bytes, alpha 255 unless given.
struct Rgba {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 255;
};

constexpr Rgba WithAlpha(Rgba colour, int alpha)
{
    return {colour.r, colour.g, colour.b, alpha};
}

// The palette shared by every view, control and page.
constexpr Rgba kCanvasBlack{17, 19, 23};
constexpr Rgba kAccentCyan{62, 232, 242};
constexpr Rgba kAmber{255, 183, 74};
constexpr Rgba kOverBudgetRed{255, 90, 80};
constexpr Rgba kBrightText{240, 241, 243};
constexpr Rgba kLightText{214, 216, 220};
constexpr Rgba kLabelGrey{176, 179, 185};
constexpr Rgba kDimText{140, 143, 149};
constexpr Rgba kFaintText{88, 91, 97};

}  // namespace DISTRHO
