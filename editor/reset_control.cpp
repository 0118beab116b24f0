/*
 * A two-step reset button whose arming state lives in ResetArming and is judged against the steady
 * clock. Draw, Prepare and Down each pass the current steady time, so a press and the passing of
 * time both move the arming along. Only a press that ResetArming's Press answers with true runs
 * the confirm callback.
 */
#include "editor/controls.h"
#include "editor/draw_helpers.h"
#include "editor/logic/reset_arming.h"
#include "i18n/translate.h"

namespace DISTRHO {

namespace {

class ResetControl : public Control {
public:
    ResetControl(Rect r, std::function<void()> confirm, const korvane::Clock& steadyClock)
        : Control(r), onConfirm(std::move(confirm)), clock(steadyClock)
    {
    }

    // Falls back to RESET by time alone: the idle check sees the change.
    void Prepare(FrameSignature& signature) override { signature.Add(arming.Armed(clock.SteadySeconds())); }

    void Draw(NanoVG& context) override
    {
        // Armed and unarmed each set the fill, border, label and label colour together, so the
        // button never shows a mix of the two states.
        const bool armed = arming.Armed(clock.SteadySeconds());
        PathRoundedRect(context, rect, 6);
        SetFill(context, armed ? Rgba{70, 30, 26} : hovered ? Rgba{44, 46, 50} : Rgba{34, 36, 40});
        context.fill();
        SetStroke(context, armed ? Rgba{255, 110, 90} : Rgba{70, 73, 78});
        context.strokeWidth(1.5f);
        context.stroke();
        DrawTrackedTextAligned(context, korvane::Translate(armed ? "CONFIRM?" : "RESET"), kAlignCentre, "Saira",
                               rect.x + rect.w / 2, rect.y + rect.h / 2 + 0.5f, 16,
                               armed ? Rgba{255, 140, 120} : kLightText, 2.6f, rect.w - 16);
    }

    void Down(float, float, bool) override
    {
        // An empty callback is allowed; the press still reaches the arming logic, but nothing
        // runs.
        if (arming.Press(clock.SteadySeconds()) && onConfirm)
            onConfirm();
    }

    int CursorKind() const override { return kCursorHand; }

private:
    std::function<void()> onConfirm;
    // Only a reference is kept, so the clock has to outlive this control.
    const korvane::Clock& clock;
    ResetArming arming;
};

}  // namespace

std::unique_ptr<Control> MakeResetControl(Rect rect, std::function<void()> onConfirm, const korvane::Clock& clock)
{
    return std::make_unique<ResetControl>(rect, std::move(onConfirm), clock);
}

}  // namespace DISTRHO
