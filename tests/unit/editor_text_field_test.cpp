#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/logic/text_field.h"

using namespace DISTRHO;

namespace {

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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InlineTextField field = OpenField(c.start);
        for (const auto& step : c.keys)
            EXPECT_NE(TextFieldKeyPress(field, step.key, step.modifiers, nullptr), TextFieldKeyResult::Commit);
        EXPECT_EQ(field.text, c.text);
        EXPECT_EQ(field.caret, c.caret);
        EXPECT_EQ(field.selectAll, c.selectAll);
    }
}

TEST(InlineTextFieldKeys, EnterAndEscapeEndTheEdit)
{
    InlineTextField field = OpenField("abc");
    EXPECT_EQ(TextFieldKeyPress(field, kEditEnter, 0, nullptr), TextFieldKeyResult::Commit);
    EXPECT_EQ(TextFieldKeyPress(field, kEditEscape, 0, nullptr), TextFieldKeyResult::Cancel);
    EXPECT_EQ(TextFieldKeyPress(field, '\t', 0, nullptr), TextFieldKeyResult::Unchanged);
}

TEST(InlineTextFieldKeys, PasteDropsTabsLineBreaksAndNulBytes)
{
    using namespace std::string_literals;
    struct Case {
        const char* name;
        bool selectAll;
        std::string clipboard;
        const char* text;
        std::size_t caret;
    };
    const Case cases[] = {
        {"replaces the selection", true, "a\tb\nc", "abc", 3},
        {"inserts at the caret", false, "X\r\n", "abXcd", 3},
        {"NUL bytes go too", false, "\0X\0Y\0"s, "abXYcd", 4},
        {"empty clipboard still clears a selection", true, "", "", 0},
        {"empty clipboard inserts nothing", false, "", "abcd", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InlineTextField field = OpenField("abcd");
        field.caret = 2;
        field.selectAll = c.selectAll;
        int reads = 0;
        const auto clipboard = [&] {
            ++reads;
            return c.clipboard;
        };
        EXPECT_EQ(TextFieldKeyPress(field, 'v', kInputControl, clipboard), TextFieldKeyResult::Edited);
        EXPECT_EQ(reads, 1);
        EXPECT_EQ(field.text, c.text);
        EXPECT_EQ(field.caret, c.caret);
        EXPECT_FALSE(field.selectAll);
    }
}

TEST(InlineTextFieldCharacters, TypingReplacesTheSelectionThenInserts)
{
    InlineTextField field = OpenField("Old name");
    EXPECT_TRUE(TextFieldCharacter(field, 0xE9, "\xC3\xA9", 0));
    EXPECT_EQ(field.text, "\xC3\xA9");
    EXPECT_FALSE(field.selectAll);
    TextFieldKeyPress(field, kEditHome, 0, nullptr);
    EXPECT_TRUE(TextFieldCharacter(field, 'x', "x", kInputShift));
    EXPECT_EQ(field.text, "x\xC3\xA9");
    EXPECT_EQ(field.caret, 1u);
}

TEST(InlineTextFieldCharacters, ControlCharactersAndCtrlAreSwallowed)
{
    InlineTextField field = OpenField("keep");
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
    EXPECT_FLOAT_EQ(TextFieldTextStart(field, 50, 50), 106);
    field.centred = true;
    EXPECT_FLOAT_EQ(TextFieldTextStart(field, 50, 50), 175);
    EXPECT_FLOAT_EQ(TextFieldTextStart(field, 400, 400), 300 - 6 - 400);
    field.centred = false;
    EXPECT_FLOAT_EQ(TextFieldTextStart(field, 400, 100), 106);
}

TEST(InlineTextFieldDrawing, CaretBlinksWithTheSteadyClock)
{
    EXPECT_TRUE(CaretVisible(100.0));
    EXPECT_TRUE(CaretVisible(100.59));
    EXPECT_FALSE(CaretVisible(100.61));
    EXPECT_FALSE(CaretVisible(100.99));
}

}  // namespace
