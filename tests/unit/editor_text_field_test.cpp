/*
 * Checks the inline text field as plain state changes: key presses, pasted text and typed
 * characters edit an InlineTextField's text, caret and select-all flag. Layout functions then
 * place the text, caret and selection inside the field's rect. Caret positions are byte offsets
 * into UTF-8 text, and moves and deletions must step over whole characters. OpenField builds each
 * case's start state. CountingMeasurer gives fixed widths, so positions can be worked by hand, and
 * counts how many bytes layout measures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/logic/text_field.h"
#include "editor/logic/utf8.h"

using namespace DISTRHO;

namespace {

// Caret at the end in bytes and the whole text selected, the state each case starts from.
InlineTextField OpenField(const std::string& text)
{
    InlineTextField field;
    field.active = true;
    field.text = text;
    field.caret = text.size();
    field.selectAll = true;
    return field;
}

struct KeyStep {
    unsigned key;
    unsigned modifiers;
};

// One row of the editing table: the keys pressed in order after OpenField(start), then the
// expected text, caret byte offset and select-all flag.
struct KeyCase {
    const char* name;
    const char* start;
    std::vector<KeyStep> keys;
    const char* text;
    std::size_t caret;
    bool selectAll;
};

TEST(InlineTextFieldKeys, EditingTable)
{
    // "é" is two bytes, "€" three.
    const KeyCase cases[] = {
        {"left ends the selection at the start", "abc", {{kEditLeft, 0}}, "abc", 0, false},
        {"right keeps the end", "abc", {{kEditRight, 0}}, "abc", 3, false},
        {"end then backspace drops a two-byte letter", "caf\xC3\xA9", {{kEditEnd, 0}, {kEditBackspace, 0}}, "caf", 3, false},
        {"backspace over a three-byte sign", "5\xE2\x82\xAC", {{kEditLeft, 0}, {kEditEnd, 0}, {kEditBackspace, 0}}, "5", 1, false},
        {"left steps over a whole character", "a\xC3\xA9", {{kEditEnd, 0}, {kEditLeft, 0}}, "a\xC3\xA9", 1, false},
        {"right steps over a whole character", "\xC3\xA9z", {{kEditHome, 0}, {kEditRight, 0}}, "\xC3\xA9z", 2, false},
        {"delete removes the character at the caret", "\xC3\xA9z", {{kEditHome, 0}, {kEditDelete, 0}}, "z", 0, false},
        {"delete at the end does nothing", "ab", {{kEditEnd, 0}, {kEditDelete, 0}}, "ab", 2, false},
        {"backspace at the start does nothing", "ab", {{kEditHome, 0}, {kEditBackspace, 0}}, "ab", 0, false},
        {"backspace with everything selected empties", "abc", {{kEditBackspace, 0}}, "", 0, false},
        {"delete with everything selected empties", "abc", {{kEditDelete, 0}}, "", 0, false},
        {"ctrl+a selects again", "abc", {{kEditHome, 0}, {'a', kInputControl}}, "abc", 0, true},
        {"ctrl+A in upper case too", "abc", {{kEditHome, 0}, {'A', kInputControl}}, "abc", 0, true},
        {"plain a is no shortcut", "abc", {{kEditHome, 0}, {'a', 0}}, "abc", 0, false},
        {"shift alone keeps the selection", "abc", {{0xE01A, kInputShift}}, "abc", 3, true},
        {"ctrl+x and tab do nothing", "abc", {{'x', kInputControl}, {'\t', 0}}, "abc", 3, true},
    };
    // Each case starts from a fresh field, so the select-all set by OpenField decides what the
    // first Left, Backspace or Delete acts on.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InlineTextField field = OpenField(c.start);
        for (const auto& step : c.keys)
            EXPECT_NE(TextFieldKeyPress(field, step.key, step.modifiers), TextFieldKeyResult::Commit);
        EXPECT_EQ(field.text, c.text);
        EXPECT_EQ(field.caret, c.caret);
        EXPECT_EQ(field.selectAll, c.selectAll);
    }
}

TEST(InlineTextFieldKeys, EnterAndEscapeEndTheEdit)
{
    InlineTextField field = OpenField("abc");
    EXPECT_EQ(TextFieldKeyPress(field, kEditEnter, 0), TextFieldKeyResult::Commit);
    EXPECT_EQ(TextFieldKeyPress(field, kEditEscape, 0), TextFieldKeyResult::Cancel);
    // Tab is not handled at all and reports Unchanged, unlike Enter and Escape.
    EXPECT_EQ(TextFieldKeyPress(field, '\t', 0), TextFieldKeyResult::Unchanged);
}

// Ctrl+V only asks for the clipboard, in either case, and changes nothing
// until its text comes.
TEST(InlineTextFieldKeys, CtrlVAsksForAPaste)
{
    // Both cases of the letter request a paste, and the field's text and selection wait for
    // TextFieldPaste.
    for (const unsigned key : {'v', 'V'}) {
        InlineTextField field = OpenField("abcd");
        EXPECT_EQ(TextFieldKeyPress(field, key, kInputControl), TextFieldKeyResult::Paste);
        EXPECT_EQ(field.text, "abcd");
        EXPECT_TRUE(field.selectAll);
    }
    InlineTextField field = OpenField("abcd");
    // Without Control, v is no shortcut, and the key press leaves the field Unchanged.
    EXPECT_EQ(TextFieldKeyPress(field, 'v', 0), TextFieldKeyResult::Unchanged);
}

TEST(InlineTextFieldPaste, DropsTabsLineBreaksAndNulBytes)
{
    using namespace std::string_literals;
    struct Case {
        const char* name;
        bool selectAll;
        std::string clipboard;
        const char* text;
        std::size_t caret;
        // A paste that brings nothing keeps the field as it was, selection
        // and all, so that Enter saves what the field held.
        bool edited;
    };
    // Each row starts from abcd with the caret at byte 2. A selection is replaced wholesale;
    // otherwise the cleaned text goes in at the caret and the caret moves past it, so inserting X
    // gives abXcd with caret 3.
    const Case cases[] = {
        {"replaces the selection", true, "a\tb\nc", "abc", 3, true},
        {"inserts at the caret", false, "X\r\n", "abXcd", 3, true},
        {"NUL bytes go too", false, "\0X\0Y\0"s, "abXYcd", 4, true},
        {"what follows a NUL byte stays", true, "Mix\r\nMaster\tdone\0!"s, "MixMasterdone!", 14, true},
        {"empty clipboard keeps the selection", true, "", "abcd", 2, false},
        {"empty clipboard inserts nothing", false, "", "abcd", 2, false},
        {"only control bytes keep the selection", true, "\r\n\0"s, "abcd", 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InlineTextField field = OpenField("abcd");
        field.caret = 2;
        field.selectAll = c.selectAll;
        // The return value says whether the text changed, and it is false when stripping leaves
        // nothing.
        EXPECT_EQ(TextFieldPaste(field, c.clipboard), c.edited);
        EXPECT_EQ(field.text, c.text);
        EXPECT_EQ(field.caret, c.caret);
        // The selection survives only when it was set and the paste brought nothing.
        EXPECT_EQ(field.selectAll, c.selectAll && !c.edited);
    }
}

// What a paste may bring from another program: the field keeps one line of
// well-formed text, as typing gives it.
TEST(InlineTextFieldKeys, PastedTextFollowsTheTypingRules)
{
    using namespace std::string_literals;
    // Each rejected run of bytes is expected to become this sequence.
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        std::string clipboard;
        std::string text;
    };
    // A sequence cut short becomes one replacement, while overlong, surrogate, out-of-range or
    // unstartable bytes become one replacement each, as the expected counts show; control bytes
    // and DEL are dropped rather than replaced.
    const Case cases[] = {
        {"well-formed letters stay", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5"},
        {"control bytes and DEL go", "a\x01" "b\x1B[2Jc\x7F" "d\x1F", "ab[2Jcd"},
        {"stray continuation byte", "a\x80" "b", "a" + replacement + "b"},
        {"sequence cut short by a letter", "\xE2\x82" "a", replacement + "a"},
        {"sequence cut short at the end", "a\xF0\x9F\x8E", "a" + replacement},
        {"overlong slash", "\xC0\xAF", replacement + replacement},
        {"overlong three bytes", "\xE0\x80\xAF", replacement + replacement + replacement},
        {"surrogate", "\xED\xA0\x80", replacement + replacement + replacement},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},
        {"bytes that start nothing", "\xFF\xF8", replacement + replacement},
        {"a control byte inside a sequence", "\xC3\x01", replacement},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InlineTextField field = OpenField("old");
        EXPECT_TRUE(TextFieldPaste(field, c.clipboard));
        EXPECT_EQ(field.text, c.text);
        // The old text was fully selected, so the paste replaces it and the caret ends after the
        // pasted bytes.
        EXPECT_EQ(field.caret, c.text.size());
    }
}

// Hosts that forward keys to the editor send the character without its bytes.
TEST(InlineTextFieldCharacters, CharacterWithoutBytesIsEncoded)
{
    struct Case {
        unsigned codePoint;
        const char* bytes;
        const char* text;
    };
    // With empty bytes the code point is encoded, and a surrogate or a value past the range gives
    // the replacement. Given bytes win over the code point, so a cut-short sequence gives the
    // replacement although 0xE9 alone is valid.
    const Case cases[] = {
        {'a', "", "a"},
        {'Z', "", "Z"},
        {' ', "", " "},
        {0xE9, "", "\xC3\xA9"},
        {0x20AC, "", "\xE2\x82\xAC"},
        {0x1F3B5, "", "\xF0\x9F\x8E\xB5"},
        {0xD800, "", "\xEF\xBF\xBD"},
        {0x110000, "", "\xEF\xBF\xBD"},
        {0xE9, "\xC3\xA9", "\xC3\xA9"},
        {0xE9, "\xC3", "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePoint);
        InlineTextField field = OpenField("Album Song 7");
        EXPECT_TRUE(TextFieldCharacter(field, c.codePoint, c.bytes, 0));
        EXPECT_EQ(field.text, c.text);
        // Typing replaces the selected text, leaves the caret after the new character and clears
        // select-all.
        EXPECT_EQ(field.caret, field.text.size());
        EXPECT_FALSE(field.selectAll);
    }
}

TEST(InlineTextFieldCharacters, TypingReplacesTheSelectionThenInserts)
{
    InlineTextField field = OpenField("Old name");
    EXPECT_TRUE(TextFieldCharacter(field, 0xE9, "\xC3\xA9", 0));
    EXPECT_EQ(field.text, "\xC3\xA9");
    EXPECT_FALSE(field.selectAll);
    // Home drops the selection and puts the caret at byte 0, so the next character is inserted
    // before the first one; Shift does not stop typing.
    TextFieldKeyPress(field, kEditHome, 0);
    EXPECT_TRUE(TextFieldCharacter(field, 'x', "x", kInputShift));
    EXPECT_EQ(field.text, "x\xC3\xA9");
    EXPECT_EQ(field.caret, 1u);
}

TEST(InlineTextFieldCharacters, ControlCharactersAndCtrlAreSwallowed)
{
    InlineTextField field = OpenField("keep");
    // Each of these is refused with false: a control code, DEL, tab, and a character typed with
    // Control held, so the field keeps its text and selection.
    EXPECT_FALSE(TextFieldCharacter(field, 1, "\x01", kInputControl));
    EXPECT_FALSE(TextFieldCharacter(field, 127, "\x7F", 0));
    EXPECT_FALSE(TextFieldCharacter(field, '\t', "\t", 0));
    EXPECT_FALSE(TextFieldCharacter(field, 'v', "v", kInputControl));
    EXPECT_EQ(field.text, "keep");
    EXPECT_TRUE(field.selectAll);
}

TEST(InlineTextFieldDrawing, LongTextScrollsLeftToKeepTheCaret)
{
    InlineTextField field;
    field.rect = {100, 50, 200, 32};
    // Left-aligned text starts 6 inside the rect: 100 + 6 = 106.
    EXPECT_FLOAT_EQ(TextFieldTextStart(field, 50, 50), 106);
    field.centred = true;
    // Centred text 50 wide in a 200 field starts at 100 + (200 - 50) / 2 = 175.
    EXPECT_FLOAT_EQ(TextFieldTextStart(field, 50, 50), 175);
    // Text wider than the field shifts left until the caret sits 6 inside the right edge: 300 - 6
    // - 400 = -106.
    EXPECT_FLOAT_EQ(TextFieldTextStart(field, 400, 400), 300 - 6 - 400);
    field.centred = false;
    // Left-aligned text is not shifted while the caret at 100 still fits inside the 188 usable
    // width.
    EXPECT_FLOAT_EQ(TextFieldTextStart(field, 400, 100), 106);
}

// Every character 8 units wide, "i" 3; counts what it measures.
class CountingMeasurer : public TextMeasurer {
public:
    // Steps by UTF-8 character boundaries, so a multi-byte character counts once, while
    // measuredBytes adds every byte passed in; the long-text test uses that count to bound the
    // work of layout.
    float Advance(std::string_view text) override
    {
        measuredBytes += text.size();
        float width = 0;
        for (std::size_t pos = 0; pos < text.size(); pos = Utf8NextBoundary(text, pos))
            width += text[pos] == 'i' ? 3 : 8;
        return width;
    }
    void SetFontSize(float) override {}

    std::size_t measuredBytes = 0;
};

TEST(InlineTextFieldDrawing, TextThatTheFieldShowsIsLaidOutWhole)
{
    struct Case {
        const char* name;
        const char* text;
        std::size_t caret;
        bool centred;
        bool selectAll;
    };
    // These texts are short enough that layout keeps the full range, begin 0 to the last byte,
    // even when the text scrolls.
    const Case cases[] = {
        {"name", "Album Song 7", 12, false, true},
        {"caret inside", "Album Song 7", 3, false, false},
        {"centred", "Album Song 7", 5, true, true},
        {"just scrolls", "Album Song 7 final mix", 22, false, true},
        {"scrolled, caret at the start", "Album Song 7 final mix", 0, false, false},
        {"centred and scrolled", "Album Song 7 final mix, take two", 30, true, true},
        {"empty", "", 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InlineTextField field = OpenField(c.text);
        field.rect = {100, 50, 170, 32};
        field.caret = c.caret;
        field.centred = c.centred;
        field.selectAll = c.selectAll;
        CountingMeasurer m;
        const std::string_view text = field.text;
        // The expected start is computed here with the same measurer and TextFieldTextStart, so
        // layout must agree with them exactly.
        const float width = m.Advance(text);
        const float caretOffset = m.Advance(text.substr(0, c.caret));
        const float start = TextFieldTextStart(field, width, caretOffset);

        const TextFieldLayout layout = LayOutTextField(m, field);
        EXPECT_EQ(layout.begin, 0u);
        EXPECT_EQ(layout.end, text.size());
        EXPECT_FLOAT_EQ(layout.x, start);
        EXPECT_FLOAT_EQ(layout.caretX, start + caretOffset);
        // The selection box reaches 1 unit past the text on each side, and it is checked only when
        // something is selected.
        if (c.selectAll && !text.empty()) {
            EXPECT_FLOAT_EQ(layout.selectionLeft, start - 1);
            EXPECT_FLOAT_EQ(layout.selectionWidth, width + 2);
        }
    }
}

// A page of text pasted into the field: it must draw and measure only what
// the field shows, wherever the caret is, and still cover the whole field.
TEST(InlineTextFieldDrawing, LongTextIsMeasuredOnlyWhereTheFieldShowsIt)
{
    // Repeats the sentence until the page holds at least 16 KiB, far wider than the 170-unit
    // field.
    std::string page;
    while (page.size() < 16 * 1024)
        page += "Mixing the verse again, \xC3\xA9 ";
    // Caret at the end, in the middle and at the start of the page.
    for (const std::size_t caret : {page.size(), page.size() / 2, std::size_t{0}}) {
        SCOPED_TRACE(caret);
        InlineTextField field = OpenField(page);
        field.rect = {100, 50, 170, 32};
        // Utf8StartAtOrBefore moves the middle offset back to a character start in case it lands
        // inside the two-byte letter.
        field.caret = Utf8StartAtOrBefore(page, caret);
        CountingMeasurer m;
        const TextFieldLayout layout = LayOutTextField(m, field);
        // Measuring under 2048 of the 16 KiB shows that layout measures only a window around the
        // caret.
        EXPECT_LT(m.measuredBytes, 2048u);

        // What is drawn starts left of the field (or at the text's start)
        // and ends right of it (or at the text's end).
        const float clipLeft = 102, clipRight = 268;
        // A separate measurer recomputes the drawn range's widths without adding to the count
        // checked above.
        CountingMeasurer check;
        const std::string_view text = page;
        const float shownRight = layout.x + check.Advance(text.substr(layout.begin, layout.end - layout.begin));
        EXPECT_LE(layout.x, layout.begin == 0 ? 106 : clipLeft);
        // The drawn range must reach clipRight only when it stops before the text's end.
        EXPECT_GE(shownRight, layout.end == text.size() ? shownRight : clipRight);
        EXPECT_FLOAT_EQ(layout.caretX,
                        layout.x + check.Advance(text.substr(layout.begin, field.caret - layout.begin)));
        EXPECT_GE(layout.caretX, clipLeft);
        EXPECT_LE(layout.caretX, clipRight);
        // The selection must cover the visible part of the field, from clipLeft or 1 before the
        // text start, to clipRight or 1 past the text end.
        EXPECT_LE(layout.selectionLeft, std::max(layout.x - 1, clipLeft));
        EXPECT_GE(layout.selectionLeft + layout.selectionWidth, std::min(shownRight + 1, clipRight));
    }
}

TEST(InlineTextFieldDrawing, CaretBlinksWithTheSteadyClock)
{
    // Within the second from 100, the caret shows up to 100.59 and hides from 100.61 to 100.99.
    EXPECT_TRUE(CaretVisible(100.0));
    EXPECT_TRUE(CaretVisible(100.59));
    EXPECT_FALSE(CaretVisible(100.61));
    EXPECT_FALSE(CaretVisible(100.99));
}

}  // namespace
