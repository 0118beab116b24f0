#include "DistrhoPluginUtils.hpp"

#include "core/file_helpers.h"
#include "editor/about_page.h"
#include "editor/controls.h"
#include "editor/korvane_editor.h"

namespace DISTRHO {

namespace {

// The full-window About page; while shown it takes every pointer event.
class AboutControl : public Control {
public:
    explicit AboutControl(KorvaneEditor& owner) : Control({0, 0, 840, 468}), editor(owner) {}

    void Draw(NanoVG& context) override
    {
        AboutPageModel model;
        model.formatName = getPluginFormatName();
        model.hoveredElement = hovered ? hoveredElement : kAboutOutside;
        DrawAboutPage(context, model);
    }

    void Prepare(FrameSignature& signature) override { signature.Add(hovered ? hoveredElement : kAboutOutside); }

    void Hover(float x, float y) override { hoveredElement = AboutHitTest(x, y); }

    // The link opens the maker's site and keeps the page; any other press
    // closes it.
    void Down(float x, float y, bool) override
    {
        if (AboutHitTest(x, y) == kAboutWebLink)
            korvane::OpenWithDesktop(kMakerWebAddress);
        else
            editor.aboutOpen = false;
        editor.UpdateLayout();
    }

    int CursorKind() const override { return hoveredElement == kAboutWebLink ? kCursorHand : kCursorArrow; }

private:
    KorvaneEditor& editor;
    int hoveredElement = kAboutOutside;
};

}  // namespace

std::unique_ptr<Control> MakeAboutControl(KorvaneEditor& editor)
{
    return std::make_unique<AboutControl>(editor);
}

}  // namespace DISTRHO
