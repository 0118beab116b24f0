#include "canvas_ratio_view.h"

#include "replaced_function.h"

#include "editor/logic/canvas.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace korvane {
namespace {

using CheckSizeFunction = decltype(v3_plugin_view::check_size_constraint);

ReplacedFunction<CheckSizeFunction> checkSize;

constexpr std::int64_t kLargestCoordinate = std::numeric_limits<int32_t>::max();

// A side from two coordinates that may lie the whole 32-bit range apart, no
// longer than the room that is left behind `from`, so that the answered
// rectangle ends where a 32-bit coordinate can say. 0 for a reversed side.
unsigned Side(int32_t from, int32_t to)
{
    const std::int64_t room = kLargestCoordinate - from;
    const std::int64_t side = std::min<std::int64_t>(std::int64_t{to} - from, room);
    return side > 0 ? static_cast<unsigned>(side) : 0;
}

bool FitsBehind(int32_t from, unsigned side)
{
    return std::int64_t{from} + side <= kLargestCoordinate;
}

// The framework answers a request for a single pixel with the smallest
// window, and one twice as wide as that keeps its width unless a ratio is
// kept. False also while the view has no editor.
bool KeepsCanvasRatio(void* self, DISTRHO::PixelSize& minimum)
{
    v3_view_rect smallest{0, 0, 1, 1};
    if (checkSize.Framework()(self, &smallest) != V3_TRUE || smallest.right <= 0 || smallest.bottom <= 0)
        return false;
    v3_view_rect wide{0, 0, 2 * smallest.right, smallest.bottom};
    if (checkSize.Framework()(self, &wide) != V3_TRUE || wide.right == 2 * smallest.right)
        return false;
    minimum = {static_cast<unsigned>(smallest.right), static_cast<unsigned>(smallest.bottom)};
    return true;
}

v3_result V3_API CheckSizeConstraint(void* self, v3_view_rect* rect)
{
    DISTRHO::PixelSize minimum;
    if (!KeepsCanvasRatio(self, minimum))
        return checkSize.Framework()(self, rect);
    const DISTRHO::PixelSize fitted = DISTRHO::FitToCanvasRatio(
        {Side(rect->left, rect->right), Side(rect->top, rect->bottom)}, minimum);
    // Only the smallest window can outgrow the room a host left: no window
    // of the editor's fits there.
    if (!FitsBehind(rect->left, fitted.width) || !FitsBehind(rect->top, fitted.height))
        return V3_FALSE;
    rect->right = static_cast<int32_t>(rect->left + std::int64_t{fitted.width});
    rect->bottom = static_cast<int32_t>(rect->top + std::int64_t{fitted.height});
    return V3_TRUE;
}

}  // namespace

void FitHostSizesToCanvas(v3_plugin_view** view)
{
    v3_plugin_view_cpp* object = *reinterpret_cast<v3_plugin_view_cpp**>(view);
    checkSize.Replace(object->view.check_size_constraint, CheckSizeConstraint);
}

}  // namespace korvane
