/*
 * An on/off switch for one core setting. The whole hit area reacts to the pointer, while the
 * switch itself is drawn inside a separate track rectangle. SettingOn decides the state for
 * drawing, for the frame signature and for toggling alike, and a press writes the opposite state
 * back as 0 or 1.
 */
#include "core/settings.h"
#include "editor/controls.h"
#include "editor/draw_helpers.h"

namespace DISTRHO {

namespace {

class ToggleControl : public Control {
public:
    // The hit area is given to Control for pointer tests; the track is kept only for drawing, so a
    // whole row can toggle a small switch.
    ToggleControl(korvane::TimerCore& timerCore, Rect hitArea, Rect track, int setting)
        : Control(hitArea), core(timerCore), settingIndex(setting), knobRect(track)
    {
    }

    void Draw(NanoVG& context) override
    {
        const Rect& k = knobRect;
        // The knob sits 4 pixels inside the track; a 24-high track gives a knob of radius 8.
        const float radius = k.h / 2 - 4;
        PathRoundedRect(context, k, k.h / 2);
        context.strokeWidth(1.5f);
        if (korvane::SettingOn(core.GetSetting(settingIndex))) {
            SetFill(context, {14, 60, 66});
            context.fill();
            SetStroke(context, WithAlpha(kAccentCyan, hovered ? 255 : 210));
            context.stroke();
            // When on, the knob sits at the right end of the track, half the track's height in
            // from its edge; when off it sits the same distance in from the left end.
            DrawStatusDot(context, true, k.x + k.w - k.h / 2, k.y + k.h / 2, radius, kAccentCyan);
        } else {
            SetFill(context, {36, 38, 42});
            context.fill();
            SetStroke(context, {70, 73, 78});
            context.stroke();
            DrawStatusDot(context, false, k.x + k.h / 2, k.y + k.h / 2, radius, {130, 133, 138});
        }
    }

    void Prepare(FrameSignature& signature) override
    {
        signature.Add(korvane::SettingOn(core.GetSetting(settingIndex)));
    }

    // Acts on the press, so a release elsewhere does not undo it.
    void Down(float, float, bool) override
    {
        // Any value that SettingOn counts as on becomes 0, and everything else becomes 1.
        core.SetSetting(settingIndex, korvane::SettingOn(core.GetSetting(settingIndex)) ? 0 : 1);
    }

    int CursorKind() const override { return kCursorHand; }

private:
    korvane::TimerCore& core;
    int settingIndex;
    Rect knobRect;
};

}  // namespace

std::unique_ptr<Control> MakeToggleControl(korvane::TimerCore& core, Rect rect, Rect track, int settingIndex)
{
    return std::make_unique<ToggleControl>(core, rect, track, settingIndex);
}

}  // namespace DISTRHO
