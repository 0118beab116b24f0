#include "core/album/album_sync.h"
#include "editor/controls.h"
#include "editor/korvane_editor.h"
#include "editor/logic/overlay_control_logic.h"
#include "editor/overlay_pages.h"

namespace DISTRHO {

namespace {

// The panel that the SETTINGS button opens over the main view: the overlay's
// logic, painted with the page painters, editing in the editor's text field.
class OverlayControl : public OverlayControlLogic {
public:
    OverlayControl(KorvaneEditor& owner, korvane::OverlayHost& overlayHost, Rect r)
        : OverlayControlLogic(overlayHost, r), editor(owner)
    {
    }

    void Prepare(FrameSignature& signature) override
    {
        FollowEditorLanguageList(editor.languageListOpen);
        signature.Add(FrameDigest(ModelRevision()));
    }

    void Draw(NanoVG& context) override { DrawOverlayPanel(context, KeepFrame()); }

protected:
    void OpenTextField(Rect fieldRect, const std::string& text, float fontSize,
                       std::function<void(const std::string&)> onCommit) override
    {
        editor.BeginTextEdit(fieldRect, text, false, std::move(onCommit), fontSize);
    }

private:
    // The core's record, and the albums that other instances link, of which
    // the ALBUM page offers the latest without a change in this core.
    std::uint64_t ModelRevision() const
    {
        FrameSignature revision;
        revision.Add(editor.core.mutex.Revision());
        revision.Add(korvane::LinkedAlbumsChanges());
        return revision.Value();
    }

    KorvaneEditor& editor;
};

}  // namespace

std::unique_ptr<Control> MakeOverlayControl(KorvaneEditor& editor, korvane::OverlayHost& host, Rect rect)
{
    return std::make_unique<OverlayControl>(editor, host, rect);
}

}  // namespace DISTRHO
