#pragma once

namespace korvane {

// The interface through which the overlay panel reaches the editor; the
// editor implements it. The panel's operations join it with the overlay.
class OverlayHost {
public:
    virtual ~OverlayHost() = default;
};

}  // namespace korvane
