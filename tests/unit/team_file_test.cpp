#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "address_space_limit.h"
#include "core/team/team_file.h"
#include "core/work_log.h"

namespace korvane {
namespace {

constexpr double T = 1700000000.0;

WorkLogEntry Entry(const std::string& id, double end, double modified, bool deleted = false,
                   const std::string& note = "")
{
    return WorkLogEntry{id, "Ann", T, T + end, note, deleted, T + modified};
}

std::string TeamText(const std::vector<WorkLogEntry>& entries)
{
    std::string text = "KORVANE-TEAM\t1\n";
    for (const WorkLogEntry& entry : entries)
        AppendWorkLogLine(text, entry);
    return text;
}

// What a version is, for comparing logs: the fields a member sees.
std::string Describe(const WorkLogEntry& e)
{
    std::string text = e.id + " end+" + std::to_string(static_cast<long long>(std::llround(e.end - T))) +
                       (e.deleted ? " deleted" : "") + (e.note.empty() ? "" : " '" + e.note + "'");
    return text;
}

std::vector<std::string> Describe(const std::vector<WorkLogEntry>& entries)
{
    std::vector<std::string> out;
    for (const WorkLogEntry& e : entries)
        out.push_back(Describe(e));
    return out;
}

std::vector<std::string> Sorted(std::vector<std::string> texts)
{
    std::sort(texts.begin(), texts.end());
    return texts;
}

TEST(TeamFileTest, HeaderDecidesWhatIsATeamFile)
{
    struct Case {
        std::string text;
        bool team;
    };
    const Case cases[] = {
        {"KORVANE-TEAM\t1\n", true},
        {"KORVANE-TEAM\t1\r\nE\tx\tu\t1\t2\t0\t3\t\r\n", true},
        {"", false},
        {"KORVANE-TEAM\t1", false},  // not even the header line is complete
        {"KORVANE-TEAM\t2\n", false},
        {"KORVANE-TEAM 1\n", false},
        {"KORVANE-LOG\t1\nE\tx\tu\t1\t2\t0\t3\t\n", false},
        {"KORVANE-STATE=1\nteam=\n", false},
        {std::string("\xef\xbb\xbfKORVANE-TEAM\t1\n"), false},
        {std::string("\x89PNG\r\n\x1a\n\0\0\0", 11), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsTeamFile(c.text), c.team) << c.text;
    EXPECT_TRUE(ReadTeamFile("KORVANE-LOG\t1\nE\tx\tu\t1\t2\t0\t3\t\n").empty());
}

TEST(TeamFileTest, ReadsEntryLinesButNotAnUnfinishedLastLine)
{
    const std::vector<WorkLogEntry> written = {
        {"a-1", "Ann\tB", T, T + 60, "mix\nfix\\", true, T + 61},
        {"b-1", "Bob", T + 100, T + 160, "", false, T + 161},
    };
    std::string text = TeamText(written);
    text += "junk line\nE\tshort\n";
    text += "E\tc-1\tCarla\t1700000200.000\t1700000260.000\t0\t1700000261.000\tnote cut he";

    const std::vector<WorkLogEntry> read = ReadTeamFile(text);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].user, "Ann\tB");
    EXPECT_EQ(read[0].note, "mix\nfix\\");
    EXPECT_TRUE(read[0].deleted);
    EXPECT_EQ(read[1].id, "b-1");
}

TEST(TeamFileTest, NulBytesOfAFileNeverReachTheEntries)
{
    using namespace std::string_literals;
    const std::string text = "KORVANE-TEAM\t1\nE\ta\0-1\tA\0nn\t1\t2\t0\t3\tmix\0 \\\0fix\n"s;
    const std::vector<WorkLogEntry> read = ReadTeamFile(text);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].id, "a-1");
    EXPECT_EQ(read[0].user, "Ann");
    EXPECT_EQ(read[0].note, "mix fix");
}

TEST(TeamFileTest, AFileOfLineBreaksReadsEmptyWithinTwoGigabytes)
{
    const std::string text = "KORVANE-TEAM\t1\n" + std::string(16 * 1024 * 1024, '\n');
    testing::AddressSpaceLimit limit(testing::kTwoGigabytes);
    if (!limit.Applied())
        GTEST_SKIP() << "no address-space limit under a sanitizer";
    EXPECT_TRUE(ReadTeamFile(text).empty());
}

TEST(TeamFileTest, SameStampToTheMillisecondIsTheSameVersion)
{
    WorkLogEntry held = Entry("a", 60, 60.0004);
    WorkLogEntry fileForm = held;
    fileForm.modified = T + 60;  // as the file keeps it
    fileForm.end = T + 60.0002;
    EXPECT_FALSE(Supersedes(fileForm, held));
    EXPECT_FALSE(Supersedes(held, fileForm));

}

// A stamp that is no real time (not finite, or beyond the year 9999) loses to
// any edit, whichever side holds it, and two such stamps are the same version
// as far as time goes.
TEST(TeamFileTest, StampsBeyondAnyRealTimeLoseToEveryEdit)
{
    const WorkLogEntry edit = Entry("a", 60, 0);
    for (const double stamp :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), 1e13, 1e300, 1e308, std::numeric_limits<double>::max()}) {
        SCOPED_TRACE(stamp);
        WorkLogEntry odd = Entry("a", 30, 0);
        odd.modified = stamp;
        EXPECT_FALSE(Supersedes(odd, edit));
        EXPECT_TRUE(Supersedes(edit, odd));

        // Through a file: the member's edit survives the merge of a file
        // that carries the entry with such a stamp.
        const TeamMerge merge = MergeTeamEntries({edit}, ReadTeamFile(TeamText({odd})));
        EXPECT_TRUE(merge.replace.empty());
        EXPECT_EQ(Describe(ReadTeamFile(merge.text)), std::vector<std::string>{"a end+60"});

        // A member who joined that file edits the entry, with the clock far
        // below the stamp: the edit goes into the file and stays in the log.
        std::vector<WorkLogEntry> log = ReadTeamFile(TeamText({odd}));
        ASSERT_EQ(log.size(), 1u);
        log[0].note = "edited";
        StampModified(log[0], T + 100);
        EXPECT_TRUE(std::isfinite(log[0].modified));
        TeamMerge again = MergeTeamEntries(log, ReadTeamFile(TeamText({odd})));
        EXPECT_TRUE(again.replace.empty());
        const std::vector<WorkLogEntry> written = ReadTeamFile(again.text);
        EXPECT_EQ(Describe(written), std::vector<std::string>{"a end+30 'edited'"});
        ApplyTeamMerge(log, std::move(again));
        EXPECT_EQ(Describe(log), std::vector<std::string>{"a end+30 'edited'"});
    }
}

// The merge of a log and a team file, case by case: the log after the merge
// and the entries of the merged file. Every member that holds the same
// entries must write the same file, so the file is also checked against the
// merge with the two sides swapped.
TEST(TeamFileTest, MergeTable)
{
    struct Case {
        const char* name;
        std::vector<WorkLogEntry> log;
        std::vector<WorkLogEntry> file;
        std::vector<std::string> logAfter;
        std::vector<std::string> fileAfter;
    };
    const Case cases[] = {
        {"new in the log",
         {Entry("a", 60, 60)},
         {},
         {"a end+60"},
         {"a end+60"}},
        {"new in the file",
         {Entry("a", 60, 60)},
         {Entry("b", 30, 30)},
         {"a end+60", "b end+30"},
         {"a end+60", "b end+30"}},
        {"file newer wins",
         {Entry("a", 60, 60)},
         {Entry("a", 60, 90, false, "edited")},
         {"a end+60 'edited'"},
         {"a end+60 'edited'"}},
        {"log newer wins",
         {Entry("a", 60, 90, false, "edited")},
         {Entry("a", 60, 60)},
         {"a end+60 'edited'"},
         {"a end+60 'edited'"}},
        {"tombstone newer than the live entry",
         {Entry("a", 60, 60)},
         {Entry("a", 60, 70, true)},
         {"a end+60 deleted"},
         {"a end+60 deleted"}},
        {"running entry grew after the tombstone",
         {Entry("a", 300, 300)},
         {Entry("a", 60, 70, true)},
         {"a end+300"},
         {"a end+300"}},
        {"restore newer than the tombstone",
         {Entry("a", 60, 70, true)},
         {Entry("a", 60, 80)},
         {"a end+60"},
         {"a end+60"}},
        {"duplicate ids in the file",
         {},
         {Entry("a", 60, 60), Entry("a", 90, 95), Entry("a", 30, 40)},
         {"a end+90"},
         {"a end+90"}},
        {"duplicate ids in the log",
         {Entry("a", 30, 40), Entry("b", 10, 10), Entry("a", 90, 95)},
         {Entry("a", 60, 60)},
         {"a end+90", "b end+10"},
         {"a end+90", "b end+10"}},
        {"same stamp, other content: one winner on both sides",
         {Entry("a", 60, 60, false, "mine")},
         {Entry("a", 60, 60, false, "yours")},
         {"a end+60 'yours'"},
         {"a end+60 'yours'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeamMerge merge = MergeTeamEntries(c.log, c.file);
        const std::string text = merge.text;
        std::vector<WorkLogEntry> log = c.log;
        ApplyTeamMerge(log, std::move(merge));
        EXPECT_EQ(Sorted(Describe(log)), c.logAfter);
        EXPECT_TRUE(IsTeamFile(text));
        EXPECT_EQ(Sorted(Describe(ReadTeamFile(text))), c.fileAfter);
        EXPECT_EQ(MergeTeamEntries(c.file, c.log).text, text);

        // A second merge with its own result changes nothing.
        const TeamMerge again = MergeTeamEntries(log, ReadTeamFile(text));
        EXPECT_TRUE(again.replace.empty());
        EXPECT_TRUE(again.add.empty());
        EXPECT_TRUE(again.drop.empty());
        EXPECT_EQ(again.text, text);
    }
}

// The entry the log's timer extends, merged with another member's version of
// it: a version that differs in more than its end wins whatever the stamps,
// keeps the timer's end and a stamp above both, so every member takes it;
// one that differs only in its end goes by the stamps. Once the timer has
// stopped, a correction newer than its last tick stands with its own end.
// Entries the timer does not extend go by the stamps.
TEST(TeamFileTest, CorrectionOfTheRunningEntryWinsWithTheTimersEnd)
{
    const WorkLogEntry timer = Entry("a", 300, 300);
    const auto with = [](WorkLogEntry entry, void (*change)(WorkLogEntry&)) {
        change(entry);
        return entry;
    };
    const WorkLogEntry startMoved = with(Entry("a", 60, 70), [](WorkLogEntry& e) { e.start -= 1800; });
    const WorkLogEntry renamed = with(Entry("a", 60, 70), [](WorkLogEntry& e) { e.user = "Carl"; });
    struct Case {
        const char* name;
        WorkLogEntry file;
        TimerEntry timerEntry;
        bool corrected;  // the file's version stands
        bool timersEnd;  // with the timer's end
    };
    const Case cases[] = {
        {"start moved, older stamp", startMoved, {"a", true}, true, true},
        {"person, older stamp", renamed, {"a", true}, true, true},
        {"comment, older stamp", Entry("a", 60, 70, false, "count-in"), {"a", true}, true, true},
        {"deleted, older stamp", Entry("a", 60, 70, true), {"a", true}, true, true},
        {"comment, newer stamp", Entry("a", 60, 400, false, "count-in"), {"a", true}, true, true},
        {"only the end, older stamp", Entry("a", 90, 70), {"a", true}, false, false},
        {"stopped, comment older than the last tick", Entry("a", 60, 70, false, "count-in"), {"a", false}, true,
         true},
        {"stopped, comment newer than the last tick", Entry("a", 60, 400, false, "count-in"), {"a", false}, true,
         false},
        {"another entry runs", Entry("a", 60, 70, false, "count-in"), {"b", true}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double now = T + 350;
        TeamMerge merge = MergeTeamEntries({timer}, {c.file}, c.timerEntry, now);
        const std::vector<WorkLogEntry> written = ReadTeamFile(merge.text);
        ASSERT_EQ(written.size(), 1u);
        std::vector<WorkLogEntry> log = {timer};
        ApplyTeamMerge(log, merge);
        if (!c.corrected) {
            EXPECT_EQ(merge.correction, TeamMerge::NoCorrection);
            const WorkLogEntry& newer = Supersedes(c.file, timer) ? c.file : timer;
            EXPECT_EQ(Describe(written[0]), Describe(newer));
            EXPECT_EQ(Describe(log[0]), Describe(newer));
            continue;
        }
        ASSERT_NE(merge.correction, TeamMerge::NoCorrection);
        for (const WorkLogEntry& version : {written[0], log[0]}) {
            EXPECT_EQ(version.start, c.file.start);
            EXPECT_EQ(version.user, c.file.user);
            EXPECT_EQ(version.note, c.file.note);
            EXPECT_EQ(version.deleted, c.file.deleted);
            EXPECT_EQ(version.end, c.timersEnd ? timer.end : c.file.end);
            EXPECT_TRUE(Supersedes(version, timer));
            EXPECT_TRUE(Supersedes(version, c.file));
            EXPECT_GE(version.modified, now);
        }
        // The teammate's own log takes it from the file.
        std::vector<WorkLogEntry> teammate = {c.file};
        ApplyTeamMerge(teammate, MergeTeamEntries(teammate, written));
        EXPECT_EQ(Describe(teammate[0]), Describe(written[0]));
    }
}

TEST(TeamFileTest, AddedEntriesJoinALogInStartOrder)
{
    auto at = [](const std::string& id, double start) { return WorkLogEntry{id, "Ann", start, start + 10, "", false, start}; };
    std::vector<WorkLogEntry> log = {at("a", 100), at("b", 300), at("c", 500)};
    ApplyTeamMerge(log, MergeTeamEntries(log, {at("y", 400), at("x", 50), at("z", 900)}));
    std::vector<std::string> ids;
    for (const WorkLogEntry& e : log)
        ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"x", "a", "b", "y", "c", "z"}));

    // A log out of start order keeps its order and gets the new ones at its end.
    std::vector<WorkLogEntry> unordered = {at("b", 300), at("a", 100)};
    ApplyTeamMerge(unordered, MergeTeamEntries(unordered, {at("x", 50)}));
    EXPECT_EQ(unordered.back().id, "x");
}

// The log changed between the merge and its application: an entry grew on,
// another moved away. What the log holds now is kept.
TEST(TeamFileTest, ApplyingKeepsWhatTheLogChangedMeanwhile)
{
    const std::vector<WorkLogEntry> seen = {Entry("a", 60, 60), Entry("b", 60, 60)};
    TeamMerge merge = MergeTeamEntries(seen, {Entry("a", 60, 70, true), Entry("b", 60, 70, true)});
    std::vector<WorkLogEntry> now = {Entry("a", 120, 120), Entry("c", 10, 10), Entry("b", 60, 60)};
    ApplyTeamMerge(now, std::move(merge));
    EXPECT_EQ(Describe(now), (std::vector<std::string>{"a end+120", "c end+10", "b end+60"}));
}

}  // namespace
}  // namespace korvane
