/*
 * Converts between window pixels and the two design canvases. It covers the scale that maps a
 * window to its canvas, window sizes for a zoom or a view switch, and the fitting of a size a host
 * asks for to the canvas ratio and the minimum.
 */
#include "editor/logic/canvas.h"

#include <algorithm>
#include <cmath>

namespace DISTRHO {

double CanvasScale(double windowWidth, bool compactView)
{
    const double scale = windowWidth / CanvasWidth(compactView);
    // Zero, negative and NaN widths all fall to 0.1, since NaN fails the comparison.
    return scale >= 0.1 ? scale : 0.1;
}

PixelSize WindowSizeAtZoom(bool compactView, double windowScale, double zoom)
{
    return {static_cast<unsigned>(std::lround(CanvasWidth(compactView) * windowScale * zoom)),
            static_cast<unsigned>(std::lround(CanvasHeight(compactView) * windowScale * zoom))};
}

PixelSize MinimumWindowSize(bool compactView, double windowScale)
{
    // At scale 1 the full view's minimum is 630 by 351, and the compact view's is 248 by 72
    // because 247.5 rounds up.
    return WindowSizeAtZoom(compactView, windowScale, kMinimumSizeFactor);
}

PixelSize WindowSizeAfterViewSwitch(double windowWidth, bool fromCompactView, bool toCompactView)
{
    // The scale factor cancels out of the zoom. Multiplying before dividing
    // keeps a side that lies exactly half-way, such as 544.5, from coming out
    // a hair below and rounding down. The width is held where the canvas
    // scale is.
    const double from = CanvasWidth(fromCompactView);
    // A zero width becomes 84 when switching from the full view, which gives a compact window of
    // 33 by 10.
    const double width = std::max(windowWidth, 0.1 * from);
    return {static_cast<unsigned>(std::lround(width * CanvasWidth(toCompactView) / from)),
            static_cast<unsigned>(std::lround(width * CanvasHeight(toCompactView) / from))};
}

bool IsCompactMinimum(PixelSize minimum)
{
    return minimum.width > 2.5 * minimum.height;
}

PixelSize FitToCanvasRatio(PixelSize requested, PixelSize minimum)
{
    const bool compact = IsCompactMinimum(minimum);
    const double canvasWidth = CanvasWidth(compact);
    const double canvasHeight = CanvasHeight(compact);
    const double width = requested.width > 0 ? requested.width : 1;
    // A zero side counts as 1, so a 0 by 0 request fits to a side of at most 1 and ends at the
    // minimum.
    const double height = requested.height > 0 ? requested.height : 1;
    PixelSize fitted = requested;
    // Ratio test by cross-multiplying: a 1000 by 500 request in the full view has 1000*468 >
    // 500*840, so the width becomes 500*840/468, about 897.
    if (width * canvasHeight > height * canvasWidth)
        fitted.width = static_cast<unsigned>(std::lround(height * canvasWidth / canvasHeight));
    else
        fitted.height = static_cast<unsigned>(std::lround(width * canvasHeight / canvasWidth));
    if (fitted.width < minimum.width || fitted.height < minimum.height)
        return minimum;
    return fitted;
}

bool IsStoredZoomApplicable(double zoom)
{
    // Both ends are included; 1.005 lies too close to 1 and is ignored, while 1.02 is applied.
    return zoom >= 0.75 && zoom <= 2 && std::fabs(zoom - 1) > 0.01;
}

}  // namespace DISTRHO
