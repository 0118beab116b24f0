#include "canvas_ratio_view.h"

#include "replaced_function.h"

#include "editor/logic/canvas.h"

namespace korvane {
namespace {

using CheckSizeFunction = decltype(v3_plugin_view::check_size_constraint);

ReplacedFunction<CheckSizeFunction> checkSize;

unsigned Side(int32_t from, int32_t to)
{
    return to > from ? static_cast<unsigned>(to - from) : 0;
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
    rect->right = rect->left + static_cast<int32_t>(fitted.width);
    rect->bottom = rect->top + static_cast<int32_t>(fitted.height);
    return V3_TRUE;
}

}  // namespace

void FitHostSizesToCanvas(v3_plugin_view** view)
{
    v3_plugin_view_cpp* object = *reinterpret_cast<v3_plugin_view_cpp**>(view);
    checkSize.Replace(object->view.check_size_constraint, CheckSizeConstraint);
}

}  // namespace korvane
