/*
 * Builds the control behind the main START / STOP button. Its face is drawn only in the layer,
 * from the core's Running setting, the hover state and its own pressed flag. A press released over
 * the button flips Running in the core. Prepare signs the running state and the pressed flag, and
 * SignLayer reuses it, so the layer redraws when either changes.
 */
#include "core/settings.h"
#include "editor/controls.h"
#include "editor/main_view.h"

namespace DISTRHO {

namespace {

class MainButtonControl : public Control {
public:
    MainButtonControl(korvane::TimerCore& timerCore, Rect r) : Control(r), core(timerCore), faceRect(r) {}

    // Nothing is painted here: the whole face lives in the layer.
    void Draw(NanoVG&) override {}
    void SignLayer(FrameSignature& signature) override { Prepare(signature); }
    void DrawLayer(NanoVG& context) override
    {
        DrawMainButton(context, faceRect, korvane::SettingOn(core.GetSetting(korvane::Running)), hovered, facePressed);
    }

    void Prepare(FrameSignature& signature) override
    {
        signature.Add(korvane::SettingOn(core.GetSetting(korvane::Running)));
        signature.Add(facePressed);
    }

    void Down(float, float, bool) override { facePressed = true; }

    // Releasing outside the button cancels; the next tick applies the change.
    void Up(float x, float y) override
    {
        // The pressed look ends on every release, inside or outside, before the hit test decides
        // whether to act.
        facePressed = false;
        if (!Contains(rect, x, y))
            return;
        const bool running = korvane::SettingOn(core.GetSetting(korvane::Running));
        // Toggles from the value read at release: on becomes 0, off becomes 1.
        core.SetSetting(korvane::Running, running ? 0 : 1);
    }

    int CursorKind() const override { return kCursorHand; }

private:
    korvane::TimerCore& core;
    Rect faceRect;
    bool facePressed = false;
};

}  // namespace

std::unique_ptr<Control> MakeMainButtonControl(korvane::TimerCore& core, Rect rect)
{
    return std::make_unique<MainButtonControl>(core, rect);
}

}  // namespace DISTRHO
