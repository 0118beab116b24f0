/*
 * Turns presses and drags on the corner grip into window sizes through GripGesture, and draws the
 * grip as three diagonal strokes. Down passes each press to the gesture, which reports a double
 * press. Drag produces a zoom only while the gesture is dragging, and Up ends the drag. Each size
 * goes through WindowSizeAtZoom and the editor's ResizeWindow, so the current view and scale
 * factor shape it.
 */
#include "editor/grip_control.h"

#include "editor/draw_helpers.h"
#include "editor/korvane_editor.h"
#include "editor/logic/canvas.h"

namespace DISTRHO {

GripControl::GripControl(KorvaneEditor& owner, Rect r) : Control(r), editor(owner) {}

void GripControl::Down(float x, float y, bool)
{
    const double scale = editor.CanvasScaleNow();
    if (gesture.Press(x, y, scale, editor.windowScale, editor.core.clock.SteadySeconds())) {
        // A double press resets the window to zoom 1 for the current view.
        editor.ResizeWindow(WindowSizeAtZoom(editor.compactView, editor.windowScale, 1));
    }
}

void GripControl::Drag(float x, float y)
{
    if (!gesture.dragging)
        return;
    const double zoom = gesture.DragZoom(x, y, editor.CanvasScaleNow(), editor.windowScale, editor.compactView);
    editor.ResizeWindow(WindowSizeAtZoom(editor.compactView, editor.windowScale, zoom));
}

void GripControl::Up(float, float)
{
    gesture.Release();
}

void GripControl::Draw(NanoVG& context)
{
    // Keeps 22 x windowScale window pixels at any zoom.
    const double zoom = editor.CanvasScaleNow() / editor.windowScale;
    // g is 22 window pixels in design units: at zoom 2, g is 11. At or below zoom 0.1 it stays at
    // 220, the value that 22 / 0.1 gives.
    const float g = zoom > 0.1 ? static_cast<float>(22 / zoom) : 220;
    const float ex = static_cast<float>(CanvasWidth(editor.compactView));
    const float ey = static_cast<float>(CanvasHeight(editor.compactView));
    Rgba colour{150, 153, 158, 150};
    if (gesture.dragging)
        colour = kAccentCyan;
    else if (hovered)
        colour = WithAlpha(kAccentCyan, 200);
    SetStroke(context, colour);
    context.lineCap(NanoVG::ROUND);
    context.strokeWidth(0.07f * g);
    for (int i = 1; i <= 3; ++i) {
        const float l = (0.22f * static_cast<float>(i) + 0.05f) * g;
        context.beginPath();
        context.moveTo(ex - l, ey - 0.12f * g);
        context.lineTo(ex - 0.12f * g, ey - l);
        context.stroke();
    }
    context.lineCap(NanoVG::BUTT);
}

}  // namespace DISTRHO
