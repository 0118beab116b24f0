#pragma once

namespace DISTRHO {

// Which share of a view to paint: the layer, which stays as it is while the
// clock runs and goes into the editor's cached image, or what changes with
// the clock. Painting both in one call gives the whole view.
enum class DrawParts {
    Layer = 1,
    Live = 2,
    All = 3,
};

constexpr bool Paints(DrawParts parts, DrawParts share)
{
    return (static_cast<int>(parts) & static_cast<int>(share)) != 0;
}

}  // namespace DISTRHO
