/*
 * Routes pointer events to the topmost visible, enabled control, or to the About page while it
 * shows, and sends keys and characters to the inline text field while it is open. A press fixes
 * the pressed control, which then gets every drag and the release. While a paste is awaited, keys
 * and characters are queued and replayed after Pasted, stopping again at any later paste.
 * SettlePaste drains this before an edit opens or closes, and the edits counter lets EndTextEdit
 * tell whether its edit is still open.
 */
#include "editor/logic/input_router.h"

#include <cstddef>
#include <utility>

namespace DISTRHO {

namespace {

// MouseButton returns false for any other button.
constexpr unsigned kPrimaryButton = 1;
// Far more than anyone types while a paste is awaited; beyond it, input is
// not held.
constexpr std::size_t kMaxHeldInputs = 1024;

}  // namespace

InputRouter::InputRouter(InputHost& inputHost, const std::vector<std::unique_ptr<Control>>& editorControls)
    : host(inputHost), controls(editorControls)
{
}

Control* InputRouter::ControlAt(float x, float y) const
{
    // Scans from the end of the list, so the last-drawn control wins where controls overlap.
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        Control* control = it->get();
        if (!control->hidden && !control->disabled && Contains(control->rect, x, y))
            return control;
    }
    return nullptr;
}

Control* InputRouter::TargetAt(float x, float y) const
{
    // The About page takes the point whether or not its rectangle contains it.
    if (aboutPage != nullptr && !aboutPage->hidden)
        return aboutPage;
    return ControlAt(x, y);
}

bool InputRouter::MouseButton(unsigned button, bool press, unsigned modifiers, float x, float y)
{
    if (button != kPrimaryButton)
        return false;
    if (press) {
        // A press while the field is open only ends the edit: the user presses
        // again to reach the control under the pointer.
        if (textField.active) {
            // A press inside the field's rectangle is consumed and keeps the edit open.
            if (!Contains(textField.rect, x, y))
                EndTextEdit(true);
            return true;
        }
        // The pressed control gets Drag and Up until the release, even after the pointer leaves
        // it.
        pressedControl = TargetAt(x, y);
        if (pressedControl != nullptr)
            pressedControl->Down(x, y, (modifiers & kInputShift) != 0);
    } else if (pressedControl != nullptr) {
        // The pressed control is cleared before Up runs, so during Up the router no longer counts
        // it as pressed.
        Control* released = std::exchange(pressedControl, nullptr);
        released->Up(x, y);
    }
    // Layout is refreshed first, so the hover test sees controls that the press or release showed
    // or hid.
    host.UpdateLayout();
    UpdateHover(TargetAt(x, y), x, y);
    return true;
}

bool InputRouter::Motion(float x, float y)
{
    // During a press, motion only drags, and the hover stays where it was.
    if (pressedControl != nullptr) {
        pressedControl->Drag(x, y);
        host.Repaint();
        return true;
    }
    UpdateHover(TargetAt(x, y), x, y);
    return true;
}

bool InputRouter::Scroll(float x, float y, float dy, unsigned modifiers)
{
    // A zero delta, or an open text field, swallows the wheel event.
    if (dy == 0 || textField.active)
        return true;
    if (Control* target = TargetAt(x, y))
        target->Scroll(x, y, dy, (modifiers & kInputShift) != 0);
    host.UpdateLayout();
    return true;
}

bool InputRouter::Key(bool press, unsigned key, unsigned modifiers)
{
    // Returning false leaves the key to the window when no field is open.
    if (!textField.active)
        return false;
    // Key releases are consumed but do nothing.
    if (press)
        Apply({true, key, std::string(), modifiers});
    return true;
}

bool InputRouter::Character(unsigned codePoint, const std::string& utf8, unsigned modifiers)
{
    if (!textField.active)
        return false;
    Apply({false, codePoint, utf8, modifiers});
    return true;
}

void InputRouter::Apply(const HeldInput& input)
{
    if (!textField.active)
        return;
    if (pasteAwaited) {
        // Once the queue holds kMaxHeldInputs, further input is dropped.
        if (held.size() < kMaxHeldInputs)
            held.push_back(input);
        return;
    }
    if (!input.key) {
        if (TextFieldCharacter(textField, input.value, input.utf8, input.modifiers))
            host.Repaint();
        return;
    }
    switch (TextFieldKeyPress(textField, input.value, input.modifiers)) {
    case TextFieldKeyResult::Commit:
        EndTextEdit(true);
        break;
    case TextFieldKeyResult::Cancel:
        EndTextEdit(false);
        break;
    case TextFieldKeyResult::Edited:
        host.Repaint();
        break;
    case TextFieldKeyResult::Paste:
        pasteAwaited = true;
        // From here, further keys and characters are held until Pasted answers.
        host.AskClipboard();
        break;
    case TextFieldKeyResult::Unchanged:
        break;
    }
}

void InputRouter::Pasted(const std::string& text)
{
    if (!pasteAwaited)
        return;
    pasteAwaited = false;
    // If the field closed meanwhile, the text is dropped, and Apply then discards the held input
    // as well.
    if (textField.active && TextFieldPaste(textField, text))
        host.Repaint();
    ReplayHeld();
}

void InputRouter::ReplayHeld()
{
    std::vector<HeldInput> replay;
    // Example: with a, Ctrl+V and b held, a goes in, Ctrl+V asks for the clipboard again, and b is
    // held again for that paste.
    replay.swap(held);
    for (std::size_t i = 0; i < replay.size(); ++i) {
        if (pasteAwaited) {
            held.assign(replay.begin() + static_cast<std::ptrdiff_t>(i), replay.end());
            return;
        }
        Apply(replay[i]);
    }
}

void InputRouter::SettlePaste()
{
    // A replayed Ctrl+V can await another paste. Each round consumes at least that key, so the
    // loop ends.
    while (pasteAwaited)
        Pasted(std::string());
}

void InputRouter::BeginTextEdit(Rect rect, const std::string& text, bool centred,
                                std::function<void(const std::string&)> onCommit, float fontSize)
{
    SettlePaste();
    ++edits;
    textField.active = true;
    textField.rect = rect;
    textField.text = text;
    textField.centred = centred;
    textField.fontSize = fontSize;
    // With the caret at the end and everything selected, the first typed character replaces the
    // whole text.
    textField.caret = text.size();
    textField.selectAll = true;
    textField.onCommit = std::move(onCommit);
    host.Repaint();
}

void InputRouter::EndTextEdit(bool commit)
{
    // Keys held for the paste may end this edit themselves, and their
    // commit may open the next one, which this end is not meant for.
    const std::uint64_t edit = edits;
    SettlePaste();
    // Example: this end was meant for edit 3, but a held Enter committed edit 3 and its callback
    // opened edit 4. Then edits is 4 and this end leaves edit 4 alone.
    if (!textField.active || edit != edits)
        return;
    textField.active = false;
    // Taken out first, so a callback that opens another edit keeps its own.
    auto onCommit = std::move(textField.onCommit);
    // A moved-from std::function is valid but unspecified, so it is emptied explicitly.
    textField.onCommit = nullptr;
    if (commit && onCommit) {
        // The text is copied, so a callback that opens another edit and overwrites the field's
        // text cannot change its own argument.
        const std::string text = textField.text;
        onCommit(text);
    }
    host.UpdateLayout();
}

void InputRouter::UpdateHover(Control* control, float x, float y)
{
    if (control != hoveredControl) {
        if (hoveredControl != nullptr)
            hoveredControl->hovered = false;
        hoveredControl = control;
        if (control != nullptr)
            control->hovered = true;
    }
    if (control != nullptr) {
        // Hover and the cursor are updated on every call, even when the control has not changed.
        control->Hover(x, y);
        host.SetCursor(control->CursorKind());
    } else {
        host.SetCursor(kCursorArrow);
    }
    host.Repaint();
}

}  // namespace DISTRHO
