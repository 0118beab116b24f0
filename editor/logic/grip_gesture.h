#pragma once

namespace DISTRHO {

// The resize grip's state between a press and its release. Positions are in
// window pixels, so the arithmetic does not drift while the window grows.
struct GripGesture {
    bool dragging = false;
    float pressX = 0;
    float pressY = 0;
    double startZoom = 1;
    double lastPressTime = 0;

    // A press at design point (x, y) with `scale` window pixels per unit.
    // Returns true for the second press of a double press (less than 0.35 s
    // after a press that started a drag): the caller resets the zoom to 1 and
    // no drag starts; a third quick press starts a drag again.
    bool Press(float x, float y, double scale, double windowScale, double now);

    // The zoom that a drag to design point (x, y) asks for, in 0.75 to 2: the
    // larger relative move of the two axes wins.
    double DragZoom(float x, float y, double scale, double windowScale, bool compactView) const;

    void Release() { dragging = false; }
};

}  // namespace DISTRHO
