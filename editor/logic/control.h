#pragma once

#include "editor/logic/frame_signature.h"
#include "editor/logic/geometry.h"

#ifndef DGL_NAMESPACE
#define DGL_NAMESPACE DGL
#endif

namespace DGL_NAMESPACE {
class NanoVG;
}

namespace DISTRHO {

// The framework's mouse cursor kinds that the controls ask for.
enum CursorKindValue : int {
    kCursorArrow = 0,
    kCursorCaret = 1,
    kCursorHand = 3,
    kCursorDiagonalResize = 7,
};

// A widget of the editor's own: positioned in design units, drawn inside the
// editor's one vector-drawing frame and fed by the editor's input routing.
// Hit tests skip hidden and disabled controls; the editor sets both flags in
// its layout pass and the hovered flag when the pointer moves.
class Control {
public:
    explicit Control(Rect r) : rect(r) {}
    virtual ~Control() = default;

    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Runs right before every Draw and from the editor's idle check: takes
    // from the model what the next Draw shows and adds to `signature` all
    // that Draw reads besides the flags below (which the editor adds), so
    // the editor can tell whether a frame would differ from the one shown.
    virtual void Prepare(FrameSignature& /*signature*/) {}
    // What changes from frame to frame, painted over the layer below.
    virtual void Draw(DGL_NAMESPACE::NanoVG& context) = 0;
    // The part of the control that stays as it is while a clock runs. The
    // editor paints the layers of all controls once into an offscreen image
    // and shows that image below every Draw, so a layer must not cover what
    // Draw of an earlier control paints. SignLayer adds all that DrawLayer
    // reads besides the editor's flags; a new digest paints the image again.
    virtual void SignLayer(FrameSignature& /*signature*/) {}
    virtual void DrawLayer(DGL_NAMESPACE::NanoVG& /*context*/) {}
    virtual void Down(float /*x*/, float /*y*/, bool /*shift*/) {}
    // Arrives at the control that took the press, wherever the pointer is now.
    virtual void Up(float /*x*/, float /*y*/) {}
    virtual void Drag(float /*x*/, float /*y*/) {}
    virtual void Hover(float /*x*/, float /*y*/) {}
    // dy > 0 scrolls up.
    virtual void Scroll(float /*x*/, float /*y*/, float /*dy*/, bool /*shift*/) {}
    virtual int CursorKind() const { return kCursorArrow; }

    Rect rect;
    bool hidden = false;
    bool disabled = false;
    bool hovered = false;
};

}  // namespace DISTRHO
