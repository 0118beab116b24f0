#include "editor/logic/canvas.h"

#include <cmath>

namespace DISTRHO {

double CanvasScale(double windowWidth, bool compactView)
{
    const double scale = windowWidth / CanvasWidth(compactView);
    return scale >= 0.1 ? scale : 0.1;
}

PixelSize WindowSizeAtZoom(bool compactView, double windowScale, double zoom)
{
    return {static_cast<unsigned>(std::lround(CanvasWidth(compactView) * windowScale * zoom)),
            static_cast<unsigned>(std::lround(CanvasHeight(compactView) * windowScale * zoom))};
}

PixelSize MinimumWindowSize(bool compactView, double windowScale)
{
    return WindowSizeAtZoom(compactView, windowScale, kMinimumSizeFactor);
}

PixelSize WindowSizeAfterViewSwitch(double windowWidth, bool fromCompactView, bool toCompactView,
                                    double windowScale)
{
    const double zoom = CanvasScale(windowWidth, fromCompactView) / windowScale;
    return WindowSizeAtZoom(toCompactView, windowScale, zoom);
}

bool IsStoredZoomApplicable(double zoom)
{
    return zoom >= 0.75 && zoom <= 2 && std::fabs(zoom - 1) > 0.01;
}

}  // namespace DISTRHO
