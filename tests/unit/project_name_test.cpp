#include "core/project_name.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

struct TextCase {
    const char* input;
    const char* expected;
};

TEST(TrimTest, StripsOnlyTheFiveCharactersAtBothEnds)
{
    const TextCase cases[] = {
        {"  *x*  \t", "x"},
        {"***", ""},
        {"", ""},
        {"\r\n x \r\n", "x"},
        {"a * b", "a * b"},
        {"a\tb", "a\tb"},
        {"-x-", "-x-"},
        {"\xc3\xa9t\xc3\xa9 ", "\xc3\xa9t\xc3\xa9"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Trim(c.input), c.expected) << '"' << c.input << '"';
}

TEST(ProjectNameFromTitleTest, FollowsTheTitleRules)
{
    const TextCase cases[] = {
        // Leading '*' (unsaved mark) goes before the title is split.
        {"*My Song - Something", "My Song"},
        {"Untitled - Mix A", "Mix A"},
        {"[unsaved project]", ""},
        {"NEW PROJECT", ""},
        {"Song [C:\\x\\Song.RPP] - Host 7.1", "Song"},
        // Extensions are compared case-sensitively, and only one is removed.
        {"Song.RPP", "Song"},
        {"Song.rpp", "Song"},
        {"Song.Rpp", "Song.Rpp"},
        {"a.rpp.rpp", "a.rpp"},
        {"Mix.als  - Live", "Mix"},
        {"Beat .flp", "Beat"},
        // Host names and views are prefixes, tested in lower case on bytes.
        {"REAPER 7.0 - Song", "Song"},
        {"Mixer - Track", "Track"},
        {"Editorial", ""},
        {"Bitwig Studio - Registered to x - Real", "Real"},
        // The first accepted piece decides even when it ends up empty.
        {".als - Other", ""},
        {"A - B - C", "A"},
        {"A -B", "A -B"},
        // Empty pieces are skipped; the title is trimmed before it is split.
        {"Untitled -  - Song", "Song"},
        {"Song - ", "Song -"},
        {"   ", ""},
        {"", ""},
        {"Reaper - Untitled - Ardour", ""},
        {"\xc3\x9c" "ber - x", "\xc3\x9c" "ber"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(ProjectNameFromTitle(c.input), c.expected) << '"' << c.input << '"';
}

}  // namespace
}  // namespace korvane
