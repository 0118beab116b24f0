/*
 * Wraps a callback as a control that draws nothing, shows the hand cursor, and runs the callback
 * on every press, whatever its position or flag.
 */
#include "editor/controls.h"

namespace DISTRHO {

namespace {

// Invisible: the views draw what the area stands for.
class ClickAreaControl : public Control {
public:
    ClickAreaControl(Rect r, std::function<void()> press) : Control(r), onPress(std::move(press)) {}

    void Draw(DGL_NAMESPACE::NanoVG&) override {}
    // The press coordinates and the flag are ignored.
    void Down(float, float, bool) override { onPress(); }
    int CursorKind() const override { return kCursorHand; }

private:
    std::function<void()> onPress;
};

}  // namespace

std::unique_ptr<Control> MakeClickAreaControl(Rect rect, std::function<void()> onPress)
{
    return std::make_unique<ClickAreaControl>(rect, std::move(onPress));
}

}  // namespace DISTRHO
