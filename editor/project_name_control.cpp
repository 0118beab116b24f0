/*
 * Draws nothing itself; a press opens the editor's inline text field over the project name unless
 * the core reports the name locked, and the committed text is sent back through the core's
 * SetProjectName.
 */
#include "editor/controls.h"
#include "editor/korvane_editor.h"

namespace DISTRHO {

namespace {

// The project box of the main view, which the view draws.
class ProjectNameControl : public Control {
public:
    ProjectNameControl(KorvaneEditor& owner, Rect r) : Control(r), editor(owner) {}

    void Draw(NanoVG&) override {}

    void Down(float, float, bool) override
    {
        korvane::TimerCore& core = editor.core;
        if (core.IsNameLocked())
            return;
        // The field is always 32 high, whatever this control's height, with font size 18; the
        // callback holds the core by reference.
        editor.BeginTextEdit({rect.x, rect.y, rect.w, 32}, core.GetProjectName(), false,
                             [&core](const std::string& text) { core.SetProjectName(text); }, 18);
    }

    // The caret cursor appears only while a press would actually open the field.
    int CursorKind() const override { return editor.core.IsNameLocked() ? kCursorArrow : kCursorCaret; }

private:
    KorvaneEditor& editor;
};

}  // namespace

std::unique_ptr<Control> MakeProjectNameControl(KorvaneEditor& editor, Rect rect)
{
    return std::make_unique<ProjectNameControl>(editor, rect);
}

}  // namespace DISTRHO
