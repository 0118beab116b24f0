/*
 * Replaces the resize-hint and size-adjust entries of the framework's editor table with ones that
 * use the canvas ratio in place of the framework's ratio. The framework's hints are asked first;
 * when they keep a ratio, its two numbers are read as the minimum size, whether that minimum is
 * the compact one picks the canvas width and height sent out, and AdjustSize fits the host's size
 * to that ratio. When no ratio is kept, the framework's own answers stand.
 */
#include "gui_sizes.h"

#include "editor/logic/canvas.h"

namespace korvane {
namespace {

// The smallest window, or false when the framework keeps no ratio. The
// framework reports the minimum in place of a ratio.
bool KeepsCanvasRatio(const clap_gui_resize_hints_t& framework, DISTRHO::PixelSize& minimum)
{
    // A zero side gives no usable ratio, so such hints pass on unchanged.
    if (!framework.preserve_aspect_ratio || framework.aspect_ratio_width == 0 || framework.aspect_ratio_height == 0)
        return false;
    minimum = {framework.aspect_ratio_width, framework.aspect_ratio_height};
    return true;
}

bool CLAP_ABI GetResizeHints(const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints)
{
    if (!FrameworkGui(plugin)->get_resize_hints(plugin, hints))
        return false;
    DISTRHO::PixelSize minimum;
    if (KeepsCanvasRatio(*hints, minimum)) {
        const bool compact = DISTRHO::IsCompactMinimum(minimum);
        hints->aspect_ratio_width = static_cast<uint32_t>(DISTRHO::CanvasWidth(compact));
        hints->aspect_ratio_height = static_cast<uint32_t>(DISTRHO::CanvasHeight(compact));
    }
    return true;
}

bool CLAP_ABI AdjustSize(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height)
{
    const clap_plugin_gui_t* gui = FrameworkGui(plugin);
    clap_gui_resize_hints_t hints{};
    DISTRHO::PixelSize minimum;
    if (!gui->get_resize_hints(plugin, &hints) || !KeepsCanvasRatio(hints, minimum))
        return gui->adjust_size(plugin, width, height);
    const DISTRHO::PixelSize fitted = DISTRHO::FitToCanvasRatio({*width, *height}, minimum);
    *width = fitted.width;
    *height = fitted.height;
    return true;
}

}  // namespace

const clap_plugin_gui_t* CanvasRatioGui(const clap_plugin_gui_t* framework)
{
    // The framework's extension is one constant table for every instance.
    static const clap_plugin_gui_t gui = [framework] {
        // The copy keeps every other entry of the framework's table as it is.
        clap_plugin_gui_t copy = *framework;
        copy.get_resize_hints = GetResizeHints;
        copy.adjust_size = AdjustSize;
        return copy;
    }();
    return &gui;
}

}  // namespace korvane
