/*
 * Shows one setting's value as text and edits it through the editor's inline text field. Draw
 * formats the value with SettingBoxText and the current currency, and Prepare signs both numbers,
 * so changing either the value or the currency repaints the box. A press opens the field on
 * SettingEditText's form of the value and passes the committed text to the core's SetSettingText.
 */
#include "core/settings.h"
#include "editor/controls.h"
#include "editor/draw_helpers.h"
#include "editor/korvane_editor.h"
#include "editor/logic/setting_value_text.h"

namespace DISTRHO {

namespace {

// A setting's value in a box drawn like the language box; a press opens the
// inline text field on it, and the committed text goes to the core, which
// reads a comma or a point and clamps the number.
class ValueBoxControl : public Control {
public:
    ValueBoxControl(KorvaneEditor& owner, Rect r, int setting) : Control(r), editor(owner), settingIndex(setting) {}

    void Draw(NanoVG& context) override
    {
        korvane::TimerCore& core = editor.core;
        context.save();
        if (disabled)
            context.globalAlpha(0.3f);
        PathRoundedRect(context, rect, 6);
        SetFill(context, hovered ? Rgba{40, 42, 46} : Rgba{26, 28, 31});
        context.fill();
        SetStroke(context, hovered ? WithAlpha(kAccentCyan, 150) : Rgba{64, 67, 72});
        context.strokeWidth(1);
        context.stroke();

        // The currency setting is read on every draw because the displayed text can depend on it,
        // even for other settings.
        const auto currency = static_cast<int>(core.GetSetting(korvane::Currency));
        const std::string text = SettingBoxText(settingIndex, core.GetSetting(settingIndex), currency);
        context.fontFace("Saira");
        context.fontSize(16);
        context.fontBlur(0);
        context.textAlign(NanoVG::ALIGN_LEFT | NanoVG::ALIGN_MIDDLE);
        SetFill(context, kAccentCyan);
        // The text is cut with an ellipsis to the box width less 10 pixels of padding on each
        // side.
        const std::string shown = FitTextEllipsis(context, text, rect.w - 20);
        context.text(rect.x + 10, rect.y + rect.h / 2 + 0.5f, shown.c_str(), nullptr);
        context.restore();
    }

    void Prepare(FrameSignature& signature) override
    {
        korvane::TimerCore& core = editor.core;
        signature.Add(core.GetSetting(korvane::Currency));
        signature.Add(core.GetSetting(settingIndex));
    }

    void Down(float, float, bool) override
    {
        korvane::TimerCore& core = editor.core;
        // The index is copied into the callback so that it does not depend on this control; the
        // core is captured by reference.
        const int index = settingIndex;
        editor.BeginTextEdit(rect, SettingEditText(core.GetSetting(index)), false,
                             [&core, index](const std::string& text) { core.SetSettingText(index, text); }, 16);
    }

    int CursorKind() const override { return kCursorCaret; }

private:
    KorvaneEditor& editor;
    int settingIndex;
};

}  // namespace

std::unique_ptr<Control> MakeValueBoxControl(KorvaneEditor& editor, Rect rect, int settingIndex)
{
    return std::make_unique<ValueBoxControl>(editor, rect, settingIndex);
}

}  // namespace DISTRHO
