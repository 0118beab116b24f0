#include "editor/controls.h"
#include "editor/draw_helpers.h"
#include "editor/korvane_editor.h"

namespace DISTRHO {

namespace {

// The panel that the SETTINGS button opens over the main view; its pages
// come with the overlay's own files.
class OverlayControl : public Control {
public:
    OverlayControl(KorvaneEditor& owner, korvane::OverlayHost& overlayHost, Rect r)
        : Control(r), editor(owner), host(overlayHost)
    {
    }

    void Draw(NanoVG& context) override { DrawPanel(context, rect); }

private:
    KorvaneEditor& editor;
    korvane::OverlayHost& host;
};

}  // namespace

std::unique_ptr<Control> MakeOverlayControl(KorvaneEditor& editor, korvane::OverlayHost& host, Rect rect)
{
    return std::make_unique<OverlayControl>(editor, host, rect);
}

}  // namespace DISTRHO
