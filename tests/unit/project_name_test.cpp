#include "core/project_name.h"
#include "core/settings.h"
#include "core/timer_core.h"

#include <gtest/gtest.h>

#include <mutex>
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

// A window property may hold NUL bytes; none may reach the project name.
TEST(ProjectNameFromTitleTest, DropsNulBytes)
{
    using namespace std::string_literals;
    EXPECT_EQ(ProjectNameFromTitle("My\0 Song\0 - Host"s), "My Song");
    EXPECT_EQ(ProjectNameFromTitle("REA\0PER - Song"s), "Song");
    EXPECT_EQ(ProjectNameFromTitle("\0 \0"s), "");
}

// The probe bookkeeping, seen through lastNameProbe: it moves to `now`
// exactly when a probe of the host window runs.
TEST(DetectProjectNameTest, ProbesEveryTwoSecondsOnlyWhileTheNameIsTheHosts)
{
    TimerCore core(false);
    auto field = [&core](auto member) {
        std::lock_guard lock(core.mutex);
        return core.*member;
    };

    DetectProjectName(core, 10);
    EXPECT_EQ(field(&TimerCore::lastNameProbe), 10);
    DetectProjectName(core, 11.9);
    EXPECT_EQ(field(&TimerCore::lastNameProbe), 10);
    DetectProjectName(core, 12);
    EXPECT_EQ(field(&TimerCore::lastNameProbe), 12);

    // A typed name stops the probes.
    core.SetProjectName("Typed");
    DetectProjectName(core, 20);
    EXPECT_EQ(field(&TimerCore::lastNameProbe), -1);

    core.SetSetting(AutoName, 0);
    DetectProjectName(core, 30);
    EXPECT_FALSE(field(&TimerCore::autoNameWasOn));
    EXPECT_EQ(field(&TimerCore::lastNameProbe), -1);

    // Switched on again: the host window takes over, also from a typed name.
    core.SetSetting(AutoName, 1);
    DetectProjectName(core, 31);
    EXPECT_TRUE(field(&TimerCore::autoNameWasOn));
    EXPECT_FALSE(field(&TimerCore::customName));
    EXPECT_EQ(field(&TimerCore::lastNameProbe), 31);
    EXPECT_EQ(core.GetProjectName(), "Typed");

    // An emptied name asks for a probe at once.
    core.SetProjectName("");
    DetectProjectName(core, 31.5);
    EXPECT_EQ(field(&TimerCore::lastNameProbe), 31.5);
}

}  // namespace
}  // namespace korvane
