/*
 * Edits and lays out the inline text field. text holds UTF-8 and caret is a byte offset that moves
 * by code point through the Utf8 helpers. selectAll marks the whole text as selected. Typing,
 * pasting, Backspace and Delete replace it, while moves and edit keys drop it. LayOutTextField
 * decides which bytes of a long text are drawn and where the caret and selection lie.
 * SignTextField feeds what is drawn, caret blink included, into the frame signature.
 */
#include "editor/logic/text_field.h"

#include <cmath>
#include <string_view>

#include "editor/logic/utf8.h"

namespace DISTRHO {

namespace {

void ClearSelectedText(InlineTextField& field)
{
    // Only a full selection is cleared. Callers reset selectAll themselves.
    if (field.selectAll) {
        field.text.clear();
        field.caret = 0;
    }
}

bool IsControlLetter(unsigned key, unsigned modifiers, char upper)
{
    // Clearing bit 0x20 folds a lowercase letter to its capital: 'a' (0x61) matches 'A' (0x41).
    // Control must be held.
    return (modifiers & kInputControl) != 0 && (key & ~0x20u) == static_cast<unsigned>(upper);
}

}  // namespace

TextFieldKeyResult TextFieldKeyPress(InlineTextField& field, unsigned key, unsigned modifiers)
{
    switch (key) {
    // Enter and Escape return before the selection is dropped and leave the text to the caller.
    case kEditEnter:
        return TextFieldKeyResult::Commit;
    case kEditEscape:
        return TextFieldKeyResult::Cancel;
    case kEditBackspace:
        if (field.selectAll) {
            ClearSelectedText(field);
        } else if (field.caret > 0) {
            // Erases the whole code point before the caret. In "aé" with the caret at 3, the
            // boundary is 1, so two bytes go and the caret lands on 1.
            const std::size_t start = Utf8PreviousBoundary(field.text, field.caret);
            field.text.erase(start, field.caret - start);
            field.caret = start;
        }
        break;
    case kEditDelete:
        if (field.selectAll) {
            ClearSelectedText(field);
        } else if (field.caret < field.text.size()) {
            // Erases the code point after the caret; the caret stays put.
            const std::size_t end = Utf8NextBoundary(field.text, field.caret);
            field.text.erase(field.caret, end - field.caret);
        }
        break;
    case kEditHome:
        field.caret = 0;
        break;
    case kEditEnd:
        field.caret = field.text.size();
        break;
    case kEditLeft:
        // Left with everything selected goes to the selection's start. Right ignores the
        // selection, and the reset below drops it either way.
        field.caret = field.selectAll ? 0 : Utf8PreviousBoundary(field.text, field.caret);
        break;
    case kEditRight:
        field.caret = Utf8NextBoundary(field.text, field.caret);
        break;
    default:
        if (IsControlLetter(key, modifiers, 'A')) {
            field.selectAll = true;
            // Ctrl+A returns before the reset so that the selection stays.
            return TextFieldKeyResult::Edited;
        }
        if (IsControlLetter(key, modifiers, 'V'))
            return TextFieldKeyResult::Paste;
        // Modifier keys, Tab and the rest change nothing; a Shift press before
        // a capital letter must not drop the selection.
        return TextFieldKeyResult::Unchanged;
    }
    // Every key handled in the switch ends the full selection.
    field.selectAll = false;
    return TextFieldKeyResult::Edited;
}

bool TextFieldPaste(InlineTextField& field, const std::string& clipboardText)
{
    const std::string pasted = FieldText(clipboardText);
    // Empty or fully filtered clipboard text leaves the field and its selection untouched.
    if (pasted.empty())
        return false;
    ClearSelectedText(field);
    field.selectAll = false;
    field.text.insert(field.caret, pasted);
    field.caret += pasted.size();
    return true;
}

bool TextFieldCharacter(InlineTextField& field, unsigned codePoint, const std::string& utf8, unsigned modifiers)
{
    // Control characters and DEL are refused here. Characters typed with Control are also refused,
    // so Ctrl+A and Ctrl+V act only through the key press.
    if (codePoint < 32 || codePoint == 127)
        return false;
    if ((modifiers & kInputControl) != 0)
        return false;
    // A host that forwards its keys leaves the bytes empty and sets only the
    // character.
    const std::string typed = FieldText(utf8.empty() ? EncodeUtf8(codePoint) : utf8);
    if (typed.empty())
        return false;
    // A typed character replaces the full selection.
    if (field.selectAll) {
        ClearSelectedText(field);
        field.selectAll = false;
    }
    field.text.insert(field.caret, typed);
    field.caret += typed.size();
    return true;
}

float TextFieldTextStart(const InlineTextField& field, float textWidth, float caretOffset)
{
    const Rect& r = field.rect;
    float start = field.centred ? r.x + r.w / 2 - textWidth / 2 : r.x + 6;
    // Keeps the caret 6 units inside the right edge. With rect x 100 and w 200, a left-aligned
    // caret offset of 250 gives 106 + 250 > 294, so the start moves to 294 - 250 = 44.
    if (start + caretOffset > r.x + r.w - 6)
        start = r.x + r.w - 6 - caretOffset;
    return start;
}

TextFieldLayout LayOutTextField(TextMeasurer& measurer, const InlineTextField& field)
{
    const Rect& r = field.rect;
    const std::string_view text = field.text;
    const std::string_view beforeCaret = text.substr(0, field.caret);
    const float clipLeft = r.x + 2;
    const float clipRight = r.x + r.w - 2;
    TextFieldLayout layout;

    // The text before the caret is measured whole when the field can show
    // all of it: then it starts exactly where TextFieldTextStart puts it.
    const TextReach caretOffset = field.centred ? TextReach{field.caret, measurer.Advance(beforeCaret), false}
                                                : MeasureUntilWider(measurer, beforeCaret, 0, false, r.w);
    if (!caretOffset.wider) {
        const float textWidth = field.centred ? measurer.Advance(text) : 0;
        layout.x = TextFieldTextStart(field, textWidth, caretOffset.width);
        layout.caretX = layout.x + caretOffset.width;
    } else {
        // Far wider than the field: the caret sits at its right edge, and
        // only the part that reaches to the left edge is drawn.
        layout.caretX = r.x + r.w - 6;
        // The caret sits at its right edge. left.pos is the first byte that fits between the caret
        // and the left clip, and x is placed so that text from there ends at the caret.
        const TextReach left = MeasureUntilWider(measurer, text, field.caret, true, layout.caretX - clipLeft);
        layout.begin = left.pos;
        layout.x = layout.caretX - left.width;
    }
    // end is the last byte that fits between the caret and the right clip.
    layout.end = MeasureUntilWider(measurer, text, field.caret, false, clipRight - layout.caretX).pos;

    if (field.selectAll && !text.empty()) {
        const float shownWidth = measurer.Advance(text.substr(layout.begin, layout.end - layout.begin));
        const bool toTheEnd = layout.end == text.size();
        // A fully shown text is highlighted with 1 unit of margin on each side. A side cut off by
        // scrolling is highlighted out to just past its clip edge.
        if (layout.begin == 0 && toTheEnd) {
            layout.selectionLeft = layout.x - 1;
            layout.selectionWidth = shownWidth + 2;
        } else {
            layout.selectionLeft = layout.begin == 0 ? layout.x - 1 : clipLeft - 1;
            const float right = toTheEnd ? layout.x + shownWidth + 1 : clipRight + 1;
            layout.selectionWidth = right - layout.selectionLeft;
        }
    }
    return layout;
}

bool CaretVisible(double steadySeconds)
{
    // The caret shows for the first 0.6 s of each second: 12.3 shows it and 12.7 hides it.
    return std::fmod(steadySeconds, 1.0) < 0.6;
}

void SignTextField(FrameSignature& signature, const InlineTextField& field, double steadySeconds)
{
    signature.Add(field.active);
    // An inactive field signs only its flag, so text left in it changes nothing.
    if (!field.active)
        return;
    signature.Add(field.rect.x);
    signature.Add(field.rect.y);
    signature.Add(field.rect.w);
    signature.Add(field.rect.h);
    signature.Add(std::string_view(field.text));
    signature.Add(field.caret);
    signature.Add(field.selectAll);
    signature.Add(field.fontSize);
    signature.Add(field.centred);
    // The blink phase is signed so that the frame changes when the caret appears or vanishes.
    signature.Add(CaretVisible(steadySeconds));
}

}  // namespace DISTRHO
