#pragma once

#include "editor/logic/control.h"
#include "editor/logic/grip_gesture.h"

namespace DISTRHO {

class KorvaneEditor;

// The resize grip in the bottom-right corner: a drag zooms the window from
// 0.75 to 2 times, a double press returns it to the natural size.
class GripControl : public Control {
public:
    GripControl(KorvaneEditor& editor, Rect rect);

    void Prepare(FrameSignature& signature) override { signature.Add(gesture.dragging); }
    void Draw(DGL_NAMESPACE::NanoVG& context) override;
    void Down(float x, float y, bool shift) override;
    void Up(float x, float y) override;
    void Drag(float x, float y) override;
    int CursorKind() const override { return kCursorDiagonalResize; }

private:
    KorvaneEditor& editor;
    GripGesture gesture;
};

}  // namespace DISTRHO
