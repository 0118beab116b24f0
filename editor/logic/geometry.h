#pragma once

namespace DISTRHO {

// A rectangle in design units of the editor's canvas.
struct Rect {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
};

// Half-open on both axes, so two rectangles that touch never both claim a point.
inline bool Contains(const Rect& r, float x, float y)
{
    return r.x <= x && x < r.x + r.w && r.y <= y && y < r.y + r.h;
}

}  // namespace DISTRHO
