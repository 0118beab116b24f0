#include "gui_sizes.h"

#include "editor/logic/canvas.h"

#include <cmath>

namespace korvane {
namespace {

struct Ratio {
    double width;
    double height;
};

// The canvas of the view on screen: the minimum the framework reports is 0.75
// of it at some scale factor, rounded, and the two canvases' ratios (1.79 and
// 3.44) lie far apart.
Ratio CanvasRatio(const clap_gui_resize_hints_t& hints)
{
    const bool compact = hints.aspect_ratio_width > 2.5 * hints.aspect_ratio_height;
    return {DISTRHO::CanvasWidth(compact), DISTRHO::CanvasHeight(compact)};
}

// False when the framework keeps no ratio.
bool KeepsCanvasRatio(const clap_gui_resize_hints_t& framework, Ratio& ratio)
{
    if (!framework.preserve_aspect_ratio || framework.aspect_ratio_width == 0 || framework.aspect_ratio_height == 0)
        return false;
    ratio = CanvasRatio(framework);
    return true;
}

bool CLAP_ABI GetResizeHints(const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints)
{
    if (!FrameworkGui(plugin)->get_resize_hints(plugin, hints))
        return false;
    Ratio ratio{};
    if (KeepsCanvasRatio(*hints, ratio)) {
        hints->aspect_ratio_width = static_cast<uint32_t>(ratio.width);
        hints->aspect_ratio_height = static_cast<uint32_t>(ratio.height);
    }
    return true;
}

// The side that overshoots the ratio is fitted to the other, as the editor's
// size rules round it; below the minimum the window is the minimum.
bool CLAP_ABI AdjustSize(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height)
{
    const clap_plugin_gui_t* gui = FrameworkGui(plugin);
    clap_gui_resize_hints_t minimum{};
    Ratio ratio{};
    if (!gui->get_resize_hints(plugin, &minimum) || !KeepsCanvasRatio(minimum, ratio))
        return gui->adjust_size(plugin, width, height);
    const double w = *width > 0 ? *width : 1;
    const double h = *height > 0 ? *height : 1;
    if (w * ratio.height > h * ratio.width)
        *width = static_cast<uint32_t>(std::lround(h * ratio.width / ratio.height));
    else
        *height = static_cast<uint32_t>(std::lround(w * ratio.height / ratio.width));
    if (*width < minimum.aspect_ratio_width || *height < minimum.aspect_ratio_height) {
        *width = minimum.aspect_ratio_width;
        *height = minimum.aspect_ratio_height;
    }
    return true;
}

}  // namespace

const clap_plugin_gui_t* CanvasRatioGui(const clap_plugin_gui_t* framework)
{
    // The framework's extension is one constant table for every instance.
    static const clap_plugin_gui_t gui = [framework] {
        clap_plugin_gui_t copy = *framework;
        copy.get_resize_hints = GetResizeHints;
        copy.adjust_size = AdjustSize;
        return copy;
    }();
    return &gui;
}

}  // namespace korvane
