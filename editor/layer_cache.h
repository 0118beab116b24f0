#pragma once

#include <cstdint>

#include "NanoVG.hpp"

struct NVGLUframebuffer;

namespace DISTRHO {

// The editor's layers kept as an offscreen image of the window's size. A
// frame that only moves the clock shows the image and draws the few live
// figures over it, instead of rasterising every gradient, shadow and label
// again. Lives inside the editor, whose GL context is current whenever it
// draws or is destroyed.
class LayerCache {
public:
    LayerCache() = default;
    ~LayerCache();
    LayerCache(const LayerCache&) = delete;
    LayerCache& operator=(const LayerCache&) = delete;

    // Called inside the window's frame before anything is drawn. When the
    // image is missing, of another size or drawn for another `signature`,
    // ends the window's frame, directs drawing into the image and answers
    // true; the caller draws the layers and calls EndRedraw. False when the
    // image is up to date or cannot be made.
    bool BeginRedraw(DGL_NAMESPACE::NanoVG& context, unsigned width, unsigned height, std::uint64_t signature);
    // Back to the window, with its frame begun again.
    void EndRedraw(DGL_NAMESPACE::NanoVG& context);
    // Paints the image over the whole window; false without one, and then
    // the caller draws the layers itself.
    bool Paint(DGL_NAMESPACE::NanoVG& context) const;

private:
    NVGLUframebuffer* image = nullptr;
    unsigned imageWidth = 0;
    unsigned imageHeight = 0;
    std::uint64_t imageSignature = 0;
    bool imageDrawn = false;
    int windowFramebuffer = 0;
};

}  // namespace DISTRHO
