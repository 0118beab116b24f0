#include "editor/korvane_editor.h"

START_NAMESPACE_DISTRHO

namespace {

// Runs one of the editor's callbacks for the framework, which calls them from
// the host's run loop: an exception must end there, not in the host. The
// event counts as unhandled and the frame or idle pass is skipped; the next
// one tries again.
template <typename Call>
bool Caught(Call&& call) noexcept
{
    try {
        return call();
    } catch (...) {
        return false;
    }
}

// The editor with its entry callbacks guarded, all in this one place.
class GuardedEditor final : public KorvaneEditor {
protected:
    // Without memory for its drawing context the framework leaves the
    // window black; nothing can be drawn into it.
    void onNanoDisplay() override
    {
        if (getContext() != nullptr)
            Caught([this] { return KorvaneEditor::onNanoDisplay(), true; });
    }
    bool onKeyboard(const KeyboardEvent& event) override
    {
        return Caught([&] { return KorvaneEditor::onKeyboard(event); });
    }
    bool onCharacterInput(const CharacterInputEvent& event) override
    {
        return Caught([&] { return KorvaneEditor::onCharacterInput(event); });
    }
    bool onMouse(const MouseEvent& event) override
    {
        return Caught([&] { return KorvaneEditor::onMouse(event); });
    }
    bool onMotion(const MotionEvent& event) override
    {
        return Caught([&] { return KorvaneEditor::onMotion(event); });
    }
    bool onScroll(const ScrollEvent& event) override
    {
        return Caught([&] { return KorvaneEditor::onScroll(event); });
    }
    void uiIdle() override
    {
        Caught([this] { return KorvaneEditor::uiIdle(), true; });
    }
    void uiReshape(uint width, uint height) override
    {
        Caught([&] { return KorvaneEditor::uiReshape(width, height), true; });
    }
    void uiFileBrowserSelected(const char* filename) override
    {
        Caught([&] { return KorvaneEditor::uiFileBrowserSelected(filename), true; });
    }
};

}  // namespace

// An editor that cannot be built throws out of here; each format's entry that
// builds one catches it and tells the host that the editor failed.
UI* createUI() { return new GuardedEditor(); }

END_NAMESPACE_DISTRHO
