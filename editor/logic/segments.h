#pragma once

#include "editor/logic/geometry.h"

namespace DISTRHO {

// The segment of an n-part choice under x, held to 0 .. n-1.
inline int SegmentIndex(const Rect& rect, int count, float x)
{
    if (count <= 0)
        return 0;
    const int index = static_cast<int>((x - rect.x) / (rect.w / count));
    if (index < 0)
        return 0;
    return index > count - 1 ? count - 1 : index;
}

}  // namespace DISTRHO
