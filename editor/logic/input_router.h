#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/logic/control.h"
#include "editor/logic/text_field.h"

namespace DISTRHO {

// What the routing needs from the window around it.
class InputHost {
public:
    virtual void UpdateLayout() = 0;
    virtual void Repaint() = 0;
    virtual void SetCursor(int cursorKind) = 0;
    // Asks for the clipboard's text, which comes later through
    // InputRouter::Pasted.
    virtual void AskClipboard() = 0;

protected:
    ~InputHost() = default;
};

// Turns the window's input events, already in design units, into calls on the
// editor's controls, tracks the hovered and the pressed control and owns the
// inline text field, which takes every key while it is open.
class InputRouter {
public:
    // `controls` is the editor's list in draw order; hit tests scan it from
    // the end, so a later control lies on top.
    InputRouter(InputHost& host, const std::vector<std::unique_ptr<Control>>& controls);

    // The full-window page that, while shown, takes every pointer event.
    void SetAboutPage(Control* page) { aboutPage = page; }

    Control* ControlAt(float x, float y) const;
    Control* TargetAt(float x, float y) const;

    bool MouseButton(unsigned button, bool press, unsigned modifiers, float x, float y);
    bool Motion(float x, float y);
    bool Scroll(float x, float y, float dy, unsigned modifiers);
    bool Key(bool press, unsigned key, unsigned modifiers);
    bool Character(unsigned codePoint, const std::string& utf8, unsigned modifiers);

    // An edit that is still open is replaced without a commit.
    void BeginTextEdit(Rect rect, const std::string& text, bool centred,
                       std::function<void(const std::string&)> onCommit, float fontSize);
    void EndTextEdit(bool commit);

    // The answer to the field's latest paste: the clipboard's text, empty
    // when it brought none. Keys and characters that came while it was
    // awaited follow it, in the order they came.
    void Pasted(const std::string& text);

    const InlineTextField& TextField() const { return textField; }
    Control* HoveredControl() const { return hoveredControl; }
    Control* PressedControl() const { return pressedControl; }

private:
    // A key or character that came while a paste was awaited.
    struct HeldInput {
        bool key = false;
        unsigned value = 0;
        std::string utf8;
        unsigned modifiers = 0;
    };

    void UpdateHover(Control* control, float x, float y);
    void Apply(const HeldInput& input);
    // Held input goes into the field up to a Ctrl+V among it, after which
    // the rest waits for that paste.
    void ReplayHeld();
    // Before the field closes or another opens: the paste comes too late
    // for it, and what was typed meanwhile goes in without it.
    void SettlePaste();

    InputHost& host;
    const std::vector<std::unique_ptr<Control>>& controls;
    Control* aboutPage = nullptr;
    Control* hoveredControl = nullptr;
    Control* pressedControl = nullptr;
    InlineTextField textField;
    // Counts the edits begun, to tell one from the next.
    std::uint64_t edits = 0;
    bool pasteAwaited = false;
    std::vector<HeldInput> held;
};

}  // namespace DISTRHO
