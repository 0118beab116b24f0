/*
 * A settings button that paints only in the editor's layer pass. A press just sinks the face, and
 * the overlay opens on release, and only when the release lands inside the button. Opening the
 * overlay closes the language list, clears the core's status and lays the editor out again.
 */
#include "editor/controls.h"
#include "editor/korvane_editor.h"
#include "editor/main_view.h"

namespace DISTRHO {

namespace {

class SettingsButtonControl : public Control {
public:
    SettingsButtonControl(KorvaneEditor& owner, Rect r) : Control(r), editor(owner) {}

    // Hidden while the overlay is open, so it only ever shows SETTINGS.
    void Draw(NanoVG&) override {}
    void DrawLayer(NanoVG& context) override { DrawSettingsButton(context, rect, hovered, facePressed); }

    void Prepare(FrameSignature& signature) override { signature.Add(facePressed); }
    // The layer's signature is the same pressed flag, so both the press and the release repaint
    // the layer.
    void SignLayer(FrameSignature& signature) override { Prepare(signature); }

    void Down(float, float, bool) override { facePressed = true; }

    void Up(float x, float y) override
    {
        facePressed = false;
        // A release outside the button cancels it: the face comes back up and nothing opens.
        if (!Contains(rect, x, y))
            return;
        editor.overlayOpen = true;
        editor.languageListOpen = false;
        editor.core.ClearStatus();
        // The layout is updated after the flags change so that it sees the overlay as open.
        editor.UpdateLayout();
    }

    int CursorKind() const override { return kCursorHand; }

private:
    KorvaneEditor& editor;
    bool facePressed = false;
};

}  // namespace

std::unique_ptr<Control> MakeSettingsButtonControl(KorvaneEditor& editor, Rect rect)
{
    return std::make_unique<SettingsButtonControl>(editor, rect);
}

}  // namespace DISTRHO
