/*
 * Implements the resize-grip drag. Press records the press point in window pixels and the zoom at
 * that moment. DragZoom turns the pointer's offset from that point into a new zoom.
 */
#include "editor/logic/grip_gesture.h"

#include <algorithm>

#include "editor/logic/canvas.h"

namespace DISTRHO {

bool GripGesture::Press(float x, float y, double scale, double windowScale, double now)
{
    // Zeroing the time means a third quick press starts a drag instead of another reset.
    if (now - lastPressTime < 0.35) {
        lastPressTime = 0;
        return true;
    }
    dragging = true;
    lastPressTime = now;
    pressX = static_cast<float>(x * scale);
    pressY = static_cast<float>(y * scale);
    startZoom = scale / windowScale;
    return false;
}

double GripGesture::DragZoom(float x, float y, double scale, double windowScale, bool compactView) const
{
    const double dx = x * scale - pressX;
    const double dy = y * scale - pressY;
    // The offset, as a fraction of the canvas size, is divided by windowScale and added to the
    // zoom at the press.
    const double zoom =
        std::max(dy / CanvasHeight(compactView), dx / CanvasWidth(compactView)) / windowScale + startZoom;
    if (zoom < kMinimumSizeFactor)
        return kMinimumSizeFactor;
    return std::min(zoom, 2.0);
}

}  // namespace DISTRHO
