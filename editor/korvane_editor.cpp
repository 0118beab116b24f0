#include "editor/korvane_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/settings.h"
#include "editor/controls.h"
#include "editor/font_data.h"
#include "editor/grip_control.h"
#include "editor/logic/canvas.h"
#include "editor/logic/layout.h"
#include "i18n/language.h"
#include "plugin/korvane_plugin.h"

START_NAMESPACE_DISTRHO

// The text field and the cursors are written with the framework's values.
constexpr bool Same(unsigned ours, unsigned framework)
{
    return ours == framework;
}
static_assert(Same(kEditBackspace, kKeyBackspace) && Same(kEditEscape, kKeyEscape) && Same(kEditDelete, kKeyDelete));
static_assert(Same(kEditLeft, kKeyLeft) && Same(kEditRight, kKeyRight) && Same(kEditHome, kKeyHome) &&
              Same(kEditEnd, kKeyEnd));
static_assert(Same(kInputShift, kModifierShift) && Same(kInputControl, kModifierControl));
static_assert(Same(kCursorArrow, kMouseCursorArrow) && Same(kCursorCaret, kMouseCursorCaret) &&
              Same(kCursorHand, kMouseCursorHand) && Same(kCursorDiagonalResize, kMouseCursorDiagonal));

namespace {

korvane::TimerCore& PluginCore(void* instance)
{
    return static_cast<KorvanePlugin*>(instance)->core;
}

void SetHidden(const std::vector<Control*>& group, bool hidden)
{
    for (Control* control : group)
        control->hidden = hidden;
}

}  // namespace

KorvaneEditor::KorvaneEditor()
    : UI(static_cast<uint>(kFullCanvasWidth), static_cast<uint>(kFullCanvasHeight), false),
      EditorOverlayHost(PluginCore(getPluginInstancePointer())),
      input(*this, controls)
{
    // An editor that opens picks up a language chosen in another window.
    korvane::LoadLanguageChoice();

    // The drawing context keeps pointers to the font data, which lives as
    // long as the program.
    const korvane::FontData michroma = korvane::MichromaFont();
    const korvane::FontData saira = korvane::SairaFont();
    const korvane::FontData rajdhani = korvane::RajdhaniFont();
    createFontFromMemory("Michroma", michroma.data, static_cast<uint>(michroma.size), false);
    createFontFromMemory("Saira", saira.data, static_cast<uint>(saira.size), false);
    createFontFromMemory("SairaMedium", saira.data, static_cast<uint>(saira.size), false);
    createFontFromMemory("Rajdhani", rajdhani.data, static_cast<uint>(rajdhani.size), false);

    AddControl(MakeDisplayControl(displayData));
    AddControl(MakeMainButtonControl(core, {48, 287, 523, 94}), &mainGroup);
    AddControl(MakeSettingsButtonControl(*this, {595, 288, 201, 95}), &mainGroup);
    AddControl(MakeProjectNameControl(*this, {604, 122, 184, 60}), &mainGroup);
    AddControl(MakeOverlayControl(*this, *this, {44, 78, 754, 305}), &overlayGroup);
    AddControl(MakeToggleControl(core, {342, 243, 54, 30}, {346, 247, 46, 22}, korvane::AutoName), &settingsGroup);
    AddControl(MakeSegmentedControl(core, {212, 277, 180, 26}, korvane::DateFormat, {"D.M.Y", "Y-M-D", "M/D/Y"}),
               &settingsGroup);
    AddControl(MakeResetControl({640, 149, 134, 26}, [this] { korvane::ResetWorkLog(core); }, core.clock),
               &settingsGroup);
    // The value elements of the SETTINGS rows, beside the fixed ones above.
    AddControl(MakeToggleControl(core, {342, 147, 54, 30}, {346, 151, 46, 22}, korvane::Transport), &settingsGroup);
    AddControl(MakeToggleControl(core, {342, 179, 54, 30}, {346, 183, 46, 22}, korvane::Audio), &settingsGroup);
    AddControl(MakeValueBoxControl(*this, {322, 213, 70, 26}, korvane::Idle), &settingsGroup);
    AddControl(MakeValueBoxControl(*this, {540, 149, 92, 26}, korvane::Rate), &settingsGroup);
    AddControl(MakeSegmentedControl(core, {540, 181, 234, 26}, korvane::Currency,
                                    {"\xe2\x82\xac", "$", "\xc2\xa3", "CHF"}),
               &settingsGroup);
    AddControl(MakeToggleControl(core, {722, 285, 54, 30}, {726, 289, 46, 22}, korvane::Countdown), &settingsGroup);
    AddControl(MakeSegmentedControl(core, {500, 321, 160, 26}, korvane::BudgetUnit, {"TIME", "MONEY"}),
               &settingsGroup);
    budgetExtraControl = controls.back().get();
    AddControl(MakeValueBoxControl(*this, {668, 321, 108, 26}, korvane::BudgetHours), &settingsGroup);
    budgetHoursControl = controls.back().get();
    AddControl(MakeValueBoxControl(*this, {668, 321, 108, 26}, korvane::BudgetMoney), &settingsGroup);
    budgetMoneyControl = controls.back().get();
    AddControl(MakeClickAreaControl({48, 38, 340, 34}, [this] { OpenAboutPage(); }), &fullViewGroup);
    AddControl(MakeClickAreaControl({764, 41, 29, 29}, [this] { SetCompactView(true); }));
    compactOnArea = controls.back().get();
    AddControl(MakeClickAreaControl({294, 14, 22, 22}, [this] { SetCompactView(false); }));
    compactOffArea = controls.back().get();
    auto gripControl = std::make_unique<GripControl>(*this, Rect{818, 446, 22, 22});
    grip = gripControl.get();
    AddControl(std::move(gripControl));
    AddControl(MakeAboutControl(*this));
    about = controls.back().get();
    input.SetAboutPage(about);

    windowScale = std::max(getScaleFactor(), 1.0);
    ResizeWindow(WindowSizeAtZoom(false, windowScale, 1));

    // Applied at the first idle call, after the host has given the window its
    // first size.
    const double storedZoom = core.GetZoom();
    if (IsStoredZoomApplicable(storedZoom))
        pendingZoom = storedZoom;

    UpdateLayout();
}

KorvaneEditor::~KorvaneEditor() = default;

void KorvaneEditor::AddControl(std::unique_ptr<Control> control, std::vector<Control*>* group)
{
    if (group != nullptr)
        group->push_back(control.get());
    controls.push_back(std::move(control));
}

void KorvaneEditor::SetWindowConstraints(bool keepAspectRatio)
{
    const PixelSize minimum = MinimumWindowSize(compactView, windowScale);
    setGeometryConstraints(minimum.width, minimum.height, keepAspectRatio, false, true);
}

void KorvaneEditor::ResizeWindow(PixelSize size)
{
    // With the aspect ratio kept, the framework fits one side of an embedded
    // window to the ratio of the rounded minimum, which misses the canvas
    // ratio by up to half a pixel at most scale factors; the sizes asked for
    // here already keep the canvas ratio.
    SetWindowConstraints(false);
    setSize(size.width, size.height);
    SetWindowConstraints(true);
}

double KorvaneEditor::CanvasScaleNow() const
{
    return CanvasScale(getWidth(), compactView);
}

void KorvaneEditor::UpdateLayout()
{
    LayoutInput state;
    state.compactView = compactView;
    state.overlayOpen = overlayOpen;
    state.tab = tab;
    state.languageListOpen = languageListOpen;
    state.aboutOpen = aboutOpen;
    state.budgetUnitOn = korvane::SettingOn(core.GetSetting(korvane::BudgetUnit));
    state.countdownOn = korvane::SettingOn(core.GetSetting(korvane::Countdown));
    const LayoutFlags layout = ComputeLayout(state);
    if (layout.leaveCompactView) {
        SetCompactView(false);
        return;
    }

    SetHidden(mainGroup, layout.mainGroupHidden);
    SetHidden(fullViewGroup, layout.fullViewGroupHidden);
    compactOnArea->hidden = layout.compactOnHidden;
    compactOffArea->hidden = layout.compactOffHidden;
    SetHidden(overlayGroup, layout.overlayHidden);
    SetHidden(settingsGroup, layout.settingsGroupHidden);
    if (budgetHoursControl != nullptr)
        budgetHoursControl->hidden = layout.budgetHoursHidden;
    if (budgetMoneyControl != nullptr)
        budgetMoneyControl->hidden = layout.budgetMoneyHidden;
    for (Control* budget : {budgetHoursControl, budgetMoneyControl, budgetExtraControl})
        if (budget != nullptr)
            budget->disabled = layout.budgetControlsDisabled;
    about->hidden = layout.aboutHidden;
    grip->rect = layout.gripRect;
    repaint();
}

void KorvaneEditor::SetCompactView(bool on)
{
    if (on && aboutOpen)
        on = false;
    if (on == compactView) {
        UpdateLayout();
        return;
    }
    const PixelSize size = WindowSizeAfterViewSwitch(getWidth(), compactView, on);
    if (on) {
        overlayOpen = false;
        languageListOpen = false;
    }
    compactView = on;
    ResizeWindow(size);
    UpdateLayout();
}

void KorvaneEditor::OpenAboutPage()
{
    aboutOpen = true;
    UpdateLayout();
}

void KorvaneEditor::BeginTextEdit(Rect rect, const std::string& text, bool centred,
                                  std::function<void(const std::string&)> onCommit, float fontSize)
{
    input.BeginTextEdit(rect, text, centred, std::move(onCommit), fontSize);
}

void KorvaneEditor::EndTextEdit(bool commit)
{
    input.EndTextEdit(commit);
}

bool KorvaneEditor::onMouse(const MouseEvent& event)
{
    const double scale = CanvasScaleNow();
    return input.MouseButton(event.button, event.press, event.mod, static_cast<float>(event.pos.getX() / scale),
                             static_cast<float>(event.pos.getY() / scale));
}

bool KorvaneEditor::onMotion(const MotionEvent& event)
{
    const double scale = CanvasScaleNow();
    return input.Motion(static_cast<float>(event.pos.getX() / scale), static_cast<float>(event.pos.getY() / scale));
}

bool KorvaneEditor::onScroll(const ScrollEvent& event)
{
    const double scale = CanvasScaleNow();
    return input.Scroll(static_cast<float>(event.pos.getX() / scale), static_cast<float>(event.pos.getY() / scale),
                        static_cast<float>(event.delta.getY()), event.mod);
}

bool KorvaneEditor::onKeyboard(const KeyboardEvent& event)
{
    return input.Key(event.press, event.key, event.mod);
}

bool KorvaneEditor::onCharacterInput(const CharacterInputEvent& event)
{
    return input.Character(event.character, std::string(event.string, strnlen(event.string, sizeof event.string)),
                           event.mod);
}

void KorvaneEditor::parameterChanged(uint32_t, float) {}

// The state belongs to the plug-in side; the editor reads the core directly.
void KorvaneEditor::stateChanged(const char*, const char*) {}

void KorvaneEditor::uiIdle()
{
    if (const std::optional<FileAnswer> answer = fileChooser.Poll())
        FileChooserAnswered(*answer);
    if (std::optional<std::string> pasted = paste.Answer())
        input.Pasted(*pasted);
    if (pendingZoom > 0) {
        ResizeWindow(WindowSizeAtZoom(compactView, windowScale, pendingZoom));
        pendingZoom = 0;
    }
    const double now = core.clock.SteadySeconds();
    if (now - lastIdle < 0.1)
        return;
    lastIdle = now;
    if (about->hidden != !aboutOpen)
        UpdateLayout();
    // Asked once the editor is shown, so that a dialog opened later finds
    // its parent without waiting on the X server.
    pointerWatch.TopLevel(static_cast<std::uint32_t>(getWindow().getNativeWindowHandle()));
    FollowPointerOut();
    // Redrawing an unchanged window would cost a full software-rendered
    // frame ten times a second; the clock, the caret and status messages
    // change the signature when they change on screen.
    if (PrepareFrame(now) != shownSignature)
        repaint();
}

// The framework drops the event that tells the window the pointer has left
// it, so without asking the server a control would stay highlighted.
void KorvaneEditor::FollowPointerOut()
{
    if (input.HoveredControl() == nullptr || input.PressedControl() != nullptr)
        return;
    const auto window = static_cast<std::uint32_t>(getWindow().getNativeWindowHandle());
    switch (pointerWatch.Pointer(window, getWidth(), getHeight())) {
    case PointerWatch::Where::Inside:
        pointerOutside = false;
        break;
    case PointerWatch::Where::Outside:
        // The About page takes the pointer wherever it is and so stays the
        // hovered control: it is cleared once, not at every pass.
        if (!pointerOutside || input.HoveredControl() != about)
            input.Motion(-1, -1);
        pointerOutside = true;
        break;
    case PointerWatch::Where::Unknown:
        break;
    }
}

void KorvaneEditor::uiReshape(uint width, uint height)
{
    UI::uiReshape(width, height);
    // The zoom travels with the project.
    core.SetZoom(width / (CanvasWidth(compactView) * windowScale));
}

void KorvaneEditor::Repaint()
{
    repaint();
}

void KorvaneEditor::SetCursor(int cursorKind)
{
    setCursor(static_cast<MouseCursor>(cursorKind));
}

void KorvaneEditor::uiFileBrowserSelected(const char* filename)
{
    FallbackFileSelected(filename);
}

bool KorvaneEditor::OpenFileBrowser(const FileRequest& request)
{
    char parent[32];
    const auto window = static_cast<std::uint32_t>(getWindow().getNativeWindowHandle());
    std::snprintf(parent, sizeof parent, "x11:%lx", static_cast<unsigned long>(pointerWatch.TopLevel(window)));
    return fileChooser.Send(request, parent);
}

// Asked only to open a file: the framework's dialog cannot save one here.
bool KorvaneEditor::OpenFallbackBrowser(const FileRequest& request)
{
    FileBrowserOptions options;
    options.title = request.title.c_str();
    options.startDir = request.folder.empty() ? nullptr : request.folder.c_str();
    return openFileBrowser(options);
}

bool KorvaneEditor::CopyToClipboard(const std::string& text)
{
    return setClipboard("text/plain", text.data(), text.size());
}

void KorvaneEditor::AskClipboard()
{
    paste.Ask();
}

END_NAMESPACE_DISTRHO
