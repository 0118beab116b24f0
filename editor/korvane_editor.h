#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DistrhoUI.hpp"

#include "core/display_data.h"
#include "core/timer_core.h"
#include "editor/logic/canvas.h"
#include "editor/logic/clipboard_paste.h"
#include "editor/logic/control.h"
#include "editor/logic/editor_overlay_host.h"
#include "editor/logic/input_router.h"
#include "editor/logic/pointer_watch.h"
#include "editor/forwarded_characters.h"
#include "editor/layer_cache.h"
#include "editor/portal_file_chooser.h"

START_NAMESPACE_DISTRHO

class GripControl;

// The editor of one plug-in instance: a flat list of Controls laid out on an
// 840 x 468 canvas (330 x 96 in the compact view) and scaled to the window by
// one factor. It reads the instance's TimerCore through snapshots and changes
// it only through the core's operations, never through parameters or state
// messages. What a frame signs and draws is in korvane_editor_frame.cpp.
class KorvaneEditor : public UI, public EditorOverlayHost, private InputHost {
public:
    KorvaneEditor();
    ~KorvaneEditor() override;

    // Recomputes which controls show, places the grip and repaints.
    void UpdateLayout() override;
    void SetCompactView(bool on);
    void OpenAboutPage();
    // Opens the one inline text field over `rect`; an open edit is replaced
    // without a commit.
    void BeginTextEdit(Rect rect, const std::string& text, bool centred,
                       std::function<void(const std::string&)> onCommit, float fontSize);
    void EndTextEdit(bool commit);

    // Window pixels per design unit of the current view.
    double CanvasScaleNow() const;
    // Sets the window to exactly `size`, under the current view's minimum.
    void ResizeWindow(PixelSize size);

    // The state the controls read and change; the next UpdateLayout applies
    // it. The overlay's state and the core come with EditorOverlayHost.
    bool aboutOpen = false;
    bool compactView = false;
    // The window's scale factor, at least 1; zoom 1 is the natural size.
    double windowScale = 1;

protected:
    void onNanoDisplay() override;
    bool onKeyboard(const KeyboardEvent& event) override;
    bool onCharacterInput(const CharacterInputEvent& event) override;
    bool onMouse(const MouseEvent& event) override;
    bool onMotion(const MotionEvent& event) override;
    bool onScroll(const ScrollEvent& event) override;
    void parameterChanged(uint32_t index, float value) override;
    void stateChanged(const char* key, const char* value) override;
    void uiIdle() override;
    void uiReshape(uint width, uint height) override;
    void uiFileBrowserSelected(const char* filename) override;
    bool OpenFileBrowser(const FileRequest& request) override;
    bool OpenFallbackBrowser(const FileRequest& request) override;
    bool CopyToClipboard(const std::string& text) override;

private:
    void Repaint() override;
    void SetCursor(int cursorKind) override;
    void AskClipboard() override;

    void AddControl(std::unique_ptr<Control> control, std::vector<Control*>* group = nullptr);
    // Refills the display record and prepares every shown control for the
    // next frame; answers the signature of that frame.
    std::uint64_t PrepareFrame(double now);
    // The signature of the controls' layers as they would be drawn now.
    std::uint64_t LayerSignature() const;
    // The window, the language and every control's flags, then `sign` of
    // every shown control.
    void SignControls(FrameSignature& signature, void (Control::*sign)(FrameSignature&)) const;
    // `draw` of every shown control in order, in design units.
    void DrawControls(void (Control::*draw)(NanoVG&));
    void SetWindowConstraints(bool keepAspectRatio);
    // Clears the hover once the pointer has left the window.
    void FollowPointerOut();

    // Draw order; hit tests scan from the end, so a later control lies on top.
    std::vector<std::unique_ptr<Control>> controls;
    std::vector<Control*> mainGroup;
    std::vector<Control*> overlayGroup;
    std::vector<Control*> settingsGroup;
    std::vector<Control*> fullViewGroup;
    Control* compactOnArea = nullptr;
    Control* compactOffArea = nullptr;
    GripControl* grip = nullptr;
    Control* about = nullptr;
    // The budget rows of the SETTINGS page; laid out only once they exist.
    Control* budgetHoursControl = nullptr;
    Control* budgetMoneyControl = nullptr;
    Control* budgetExtraControl = nullptr;
    korvane::DisplayData displayData;
    double lastIdle = 0;
    // The signature of the frame on screen: the idle check repaints only
    // when the next frame's would differ.
    std::uint64_t shownSignature = 0;
    LayerCache layer;
    double pendingZoom = 0;
    // Every file dialog of the editor; its end drops a request in flight.
    PortalFileChooser fileChooser;
    PointerWatch pointerWatch;
    ClipboardPaste paste;
    // The pointer was last seen outside the window, and the hover cleared.
    bool pointerOutside = false;
    // Hovered and pressed control and the text field; after the controls, so
    // it goes first on destruction with the field's commit callback.
    InputRouter input;
    // Characters beyond ASCII that a VST3 host forwards to this editor.
    ForwardedCharacters forwardedCharacters{
        [this](unsigned codePoint) { return input.Character(codePoint, std::string(), 0); }};

    DISTRHO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KorvaneEditor)
};

END_NAMESPACE_DISTRHO
