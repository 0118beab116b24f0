#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "editor/logic/frame_signature.h"
#include "editor/logic/geometry.h"
#include "editor/logic/text_fit.h"

namespace DISTRHO {

// Modifier bits and key values as the framework delivers them.
enum InputModifier : unsigned {
    kInputShift = 1u << 0,
    kInputControl = 1u << 1,
};

enum EditKey : unsigned {
    kEditBackspace = 0x08,
    kEditEnter = 0x0D,
    kEditEscape = 0x1B,
    kEditDelete = 0x7F,
    kEditLeft = 0xE00C,
    kEditRight = 0xE00E,
    kEditHome = 0xE012,
    kEditEnd = 0xE013,
};

// The one inline text editor that the editor opens over a rectangle to let the
// user type a value. The caret is a byte index that always sits on the start of
// a UTF-8 character or at the end; `selectAll` makes the next typing, paste or
// deletion replace the whole text.
struct InlineTextField {
    bool active = false;
    Rect rect;
    std::string text;
    std::size_t caret = 0;
    bool selectAll = false;
    float fontSize = 18;
    bool centred = false;
    std::function<void(const std::string&)> onCommit;
};

enum class TextFieldKeyResult {
    Unchanged,
    Edited,
    Commit,
    Cancel,
    // Ctrl+V: the clipboard's text is to go in through TextFieldPaste.
    Paste,
};

// A key press while the field is open.
TextFieldKeyResult TextFieldKeyPress(InlineTextField& field, unsigned key, unsigned modifiers);

// Puts the clipboard's text in, as typing would; returns whether the field
// changed. A paste that brings nothing leaves the field and its selection
// as they are.
bool TextFieldPaste(InlineTextField& field, const std::string& clipboardText);

// A typed character: `utf8` holds its bytes, or is empty when only the code
// point came. Control characters and Ctrl combinations are swallowed;
// returns whether the text changed.
bool TextFieldCharacter(InlineTextField& field, unsigned codePoint, const std::string& utf8, unsigned modifiers);

// Left edge of the text: centred or 6 units in, then moved left as far as
// needed to keep the caret inside the field, so a long text scrolls out to the
// left. `textWidth` and `caretOffset` are advances at the field's font size.
float TextFieldTextStart(const InlineTextField& field, float textWidth, float caretOffset);

// What the open field draws, in design units at its font size.
struct TextFieldLayout {
    // The bytes of the text that the field can show, drawn from x.
    std::size_t begin = 0;
    std::size_t end = 0;
    float x = 0;
    float caretX = 0;
    // The selection box's left edge and width; past the field's edges where
    // the text goes on beyond them.
    float selectionLeft = 0;
    float selectionWidth = 0;
};

// Lays the field's text out as TextFieldTextStart places it, but measures a
// long text only around the caret, as far as the field shows it, so that
// typing into a pasted page of text stays as quick as into a name. A
// centred text is measured whole.
TextFieldLayout LayOutTextField(TextMeasurer& measurer, const InlineTextField& field);

// The caret blinks with the steady clock: shown during the first 0.6 s of
// every whole second, whatever the user last did.
bool CaretVisible(double steadySeconds);

// Adds what the open field shows at that time, the caret's blink included,
// to `signature`; a closed field adds only that it is closed.
void SignTextField(FrameSignature& signature, const InlineTextField& field, double steadySeconds);

}  // namespace DISTRHO
