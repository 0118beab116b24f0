/*
 * Unit tests for the work log's text form and its edits: field and state escaping, the
 * tab-separated log text, how AddWorkedTime continues, shortens or starts entries, StampModified's
 * rising stamps, and ResetWorkLog with and without a team path. Most tests build a WorkLog
 * directly. The rest drive a TimerCore through a FakeClock, so every time comes from the case and
 * not from the system. Several tests round-trip through WriteWorkLog and ReadWorkLog, or
 * AppendWorkLogLine and ReadWorkLogLine, which pins the millisecond precision and the field order
 * that the written text keeps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/timer_core.h"
#include "core/work_log.h"
#include "core_test_support.h"

namespace korvane {
namespace {

// Builds a live entry for user Ann with an empty note and a modified stamp of 0. The braced lists
// below assume the same field order: id, user, start, end, note, deleted, modified.
WorkLogEntry Entry(const std::string& id, double start, double end, bool deleted = false)
{
    return WorkLogEntry{id, "Ann", start, end, "", deleted, 0};
}

TEST(EscapeFieldTest, EscapesAndRestoresEveryControlByteButCr)
{
    const std::string note = "a\tb\nc\rd\\e";
    // CR is removed rather than escaped, so the round trip below gives back the note without its
    // CR while TAB, LF and the backslash survive.
    EXPECT_EQ(EscapeField(note), "a\\tb\\nc" "d\\\\e");
    EXPECT_EQ(UnescapeField(EscapeField(note)), "a\tb\ncd\\e");
}

TEST(EscapeFieldTest, ReaderKeepsUnknownEscapesAndALoneTrailingBackslash)
{
    struct Case {
        std::string escaped;
        std::string plain;
    };
    // After a backslash, an unknown letter loses the backslash and keeps the letter, so
    // backslash-r reads as r. A backslash that ends the text is kept as it is.
    const Case cases[] = {
        {"abc\\", "abc\\"}, {"\\r", "r"}, {"\\x\\\\", "x\\"}, {"\\", "\\"}, {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnescapeField(c.escaped), c.plain) << c.escaped;
}

// The framework carries the state as a C string: a NUL that reached the
// model or a written text would cut off everything saved after it.
TEST(EscapeFieldTest, NulBytesNeitherComeInNorGoOut)
{
    using namespace std::string_literals;
    struct Case {
        const char* name;
        // Captureless lambdas convert to this plain function pointer, so one table can hold all
        // four converters.
        std::string (*convert)(const std::string&);
        std::string input;
        std::string output;
    };
    // Both readers drop a backslash followed by NUL together with the NUL, while a trailing
    // backslash stays. The s suffix keeps the embedded NULs, which would end a plain literal
    // early.
    const Case cases[] = {
        {"field escape", [](const std::string& t) { return EscapeField(t); }, "a\0b\0"s, "ab"},
        {"field unescape", [](const std::string& t) { return UnescapeField(t); }, "\0a\\\0b\\"s, "ab\\"},
        {"state escape", [](const std::string& t) { return EscapeStateValue(t); }, "a\0\nb"s, "a\\nb"},
        {"state unescape", [](const std::string& t) { return UnescapeStateValue(t); }, "a\\\0\0b"s, "ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.convert(c.input), c.output) << c.name;
}

TEST(WorkLogTextTest, EmptyLogIsTheHeaderLineAlone)
{
    // An empty log writes only the header and its newline, with no entry lines after it.
    EXPECT_EQ(WriteWorkLog(WorkLog{}), "KORVANE-LOG\t1\n");
}

TEST(WorkLogTextTest, WritesEveryFieldAndReadsItBackToTheMillisecond)
{
    WorkLog log;
    // The user holds a TAB and the note holds LF and a backslash. The times carry more than
    // millisecond detail, to show how the writer rounds them.
    log.entries.push_back({"i-1", "Ann\tB", 1700000000.12345, 1700000100.5, "fix\nmix\\", true, 1700000200.0004});
    log.entries.push_back({"i-2", "Bob", 1700000300, 1700000400, "", false, 1700000400});
    const std::string text = WriteWorkLog(log);
    // The written field order is E, id, user, start, end, deleted as 1 or 0, modified, and note
    // last. Times keep three decimals, so 1700000000.12345 becomes .123 and 1700000200.0004
    // becomes .000.
    EXPECT_EQ(text,
              "KORVANE-LOG\t1\n"
              "E\ti-1\tAnn\\tB\t1700000000.123\t1700000100.500\t1\t1700000200.000\tfix\\nmix\\\\\n"
              "E\ti-2\tBob\t1700000300.000\t1700000400.000\t0\t1700000400.000\t\n");

    WorkLog read;
    // The log starts with its own instance id, counter and current id, to show what ReadWorkLog
    // resets: only the current id is cleared.
    read.instanceId = "abcdef01";
    read.entryCounter = 7;
    read.currentEntryId = "i-1";
    ReadWorkLog(read, text);
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[0].user, "Ann\tB");
    EXPECT_EQ(read.entries[0].note, "fix\nmix\\");
    // The value read back is the three-decimal text, not the original 1700000000.12345.
    EXPECT_DOUBLE_EQ(read.entries[0].start, 1700000000.123);
    EXPECT_TRUE(read.entries[0].deleted);
    EXPECT_FALSE(read.entries[1].deleted);
    EXPECT_TRUE(read.currentEntryId.empty());
    EXPECT_EQ(read.instanceId, "abcdef01");
    EXPECT_EQ(read.entryCounter, 7u);
}

TEST(WorkLogTextTest, ReaderSkipsWhatItCannotUse)
{
    struct Case {
        const char* line;
        bool kept;
    };
    // Each line is read alone, with no header, and a kept line shows that the reader does not
    // require one. The last case has enough fields only because of the trailing x, and it is
    // rejected because its first field is E id rather than the tag E.
    const Case cases[] = {
        {"E\tid\tu\t1\t2\t0\t3\tnote", true},
        {"E\tid\tu\t1\t2\t0\t3", false},                  // six fields
        {"E\tid\tu\t1\t2\t0\t3\tnote\textra", true},      // eighth field ignored
        {"E\t\tu\t1\t2\t0\t3\tn", false},                 // empty id
        {"E\tid\tu\tnan\t2\t0\t3\tn", false},
        {"E\tid\tu\t1\tinf\t0\t3\tn", false},
        {"E\tid\tu\t1\t2\t0\tnan\tn", true},              // modified may be anything
        {"e\tid\tu\t1\t2\t0\t3\tn", false},
        {"E id\tu\t1\t2\t0\t3\tn\tx", false},
    };
    for (const Case& c : cases) {
        WorkLog log;
        ReadWorkLog(log, c.line);
        EXPECT_EQ(log.entries.size(), c.kept ? 1u : 0u) << c.line;
    }
}

TEST(WorkLogTextTest, ReadsFieldsAsTheCLibraryWould)
{
    struct Case {
        const char* deleted;
        bool expected;
    };
    // Only the exact text 1 sets deleted. Anything else, including 01, 1 followed by a space, or
    // true, reads as false, and the line is still kept.
    for (const Case& c : {Case{"1", true}, Case{"0", false}, Case{"01", false}, Case{"1 ", false},
                          Case{"true", false}}) {
        WorkLog log;
        ReadWorkLog(log, std::string("E\tid\tu\t1\t2\t") + c.deleted + "\t3\tn\n");
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0].deleted, c.expected) << c.deleted;
    }

    WorkLog log;
    // Times parse as the C library's strtod would: 12.5abc gives 12.5, leading spaces are skipped
    // and 0x10 gives 16. A nan modified stamp is stored as it is.
    ReadWorkLog(log, "E\tid\tu\t12.5abc\t  0x10\t0\tnan\tn\r\n");
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_DOUBLE_EQ(log.entries[0].start, 12.5);
    EXPECT_DOUBLE_EQ(log.entries[0].end, 16);
    EXPECT_TRUE(std::isnan(log.entries[0].modified));
    EXPECT_EQ(log.entries[0].note, "n");  // the CR of CRLF is gone
}

TEST(WorkLogTextTest, SortsByStartAndKeepsTextOrderForEqualStarts)
{
    WorkLog log;
    ReadWorkLog(log,
                "E\tc\tu\t30\t31\t0\t0\t\n"
                "E\ta\tu\t10\t11\t0\t0\tfirst\n"
                "E\tb\tu\t20\t21\t0\t0\t\n"
                "E\ta\tu\t10\t12\t0\t0\tsecond");
    // Both lines with id a survive, because the reader neither merges nor drops repeated ids. The
    // stable sort keeps first ahead of second because their starts are equal.
    ASSERT_EQ(log.entries.size(), 4u);
    EXPECT_EQ(log.entries[0].note, "first");
    EXPECT_EQ(log.entries[1].note, "second");
    EXPECT_EQ(log.entries[2].id, "b");
    EXPECT_EQ(log.entries[3].id, "c");
}

TEST(AddWorkedTimeTest, IgnoresZeroAndNonFiniteAmounts)
{
    WorkLog log;
    for (double amount : {0.0, double(NAN), double(INFINITY), -double(INFINITY)})
        log.AddWorkedTime("Ann", amount, 1000);
    EXPECT_TRUE(log.entries.empty());
}

TEST(AddWorkedTimeTest, NewEntryIdsCarryInstanceSecondAndCounter)
{
    WorkLog log;
    log.instanceId = "0badf00d";
    // Each new entry is named instance id, then the second of now with its fraction cut off, then
    // the counter. So 1700000000.9 gives second 1700000000, and the counter runs 1, then 2.
    log.AddWorkedTime("Ann", 2, 1700000000.9);
    log.AddWorkedTime("Bob", 1, 1700000001.2);
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].id, "0badf00d-1700000000-1");
    EXPECT_EQ(log.entries[1].id, "0badf00d-1700000001-2");
    // A new entry ends at now and starts amount seconds earlier.
    EXPECT_DOUBLE_EQ(log.entries[0].start, 1700000000.9 - 2);
    EXPECT_EQ(log.currentEntryId, log.entries[1].id);
}

TEST(AddWorkedTimeTest, ContinuesOnlyALiveEntryOfTheSameUserWithinTheGap)
{
    struct Case {
        const char* user;
        bool deleted;
        double now;
        size_t entries;
    };
    // The current entry ends at 100; the amount is 1.
    const Case cases[] = {
        {"Ann", false, 104.0, 1},  // gap 4 <= 1 + 3
        {"Ann", false, 104.1, 2},
        {"ann", false, 101.0, 2},  // names compare byte for byte
        {"Ann", true, 101.0, 2},
    };
    // Each case starts a fresh log whose entry runs from 90 to 100. A second amount of 1 continues
    // it only when now minus 100 is at most 1 plus 3, so 104 joins the entry and 104.1 starts a
    // second one.
    for (const Case& c : cases) {
        WorkLog log;
        log.AddWorkedTime("Ann", 10, 100);
        // A deleted entry is never continued, even when the user matches and the gap fits.
        log.entries[0].deleted = c.deleted;
        log.AddWorkedTime(c.user, 1, c.now);
        EXPECT_EQ(log.entries.size(), c.entries) << c.user << " " << c.now;
        if (c.entries == 1) {
            EXPECT_DOUBLE_EQ(log.entries[0].end, 101);  // grows by the amount, not to now
        }
    }
}

TEST(AddWorkedTimeTest, NegativeAmountsShortenOrRemoveTheCurrentEntry)
{
    WorkLog log;
    log.AddWorkedTime("Ann", 10, 100);
    // Taking 5 from the entry that ends at 100 moves its end back to 95 and stamps it with now.
    log.AddWorkedTime("Ann", -5, 101);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_DOUBLE_EQ(log.entries[0].end, 95);
    EXPECT_DOUBLE_EQ(log.entries[0].modified, 101);

    // Another entry with the same id (as a log read back may hold) goes too.
    log.entries.push_back(log.entries[0]);
    // Taking 4.5 from the 5 seconds left leaves half a second. The test expects that to remove
    // both the entry and its copy and to clear the current id.
    log.AddWorkedTime("Ann", -4.5, 102);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_TRUE(log.currentEntryId.empty());

    log.AddWorkedTime("Ann", -1, 103);  // no current entry: nothing
    EXPECT_TRUE(log.entries.empty());
}

TEST(AddWorkedTimeTest, TheCurrentEntryIsTheFirstWithItsIdWhereverTheLogMovedIt)
{
    // Each case changes the log between two amounts; the second amount must
    // still extend the first entry carrying the current id.
    struct Case {
        const char* change;
        void (*apply)(WorkLog&);
        std::size_t extended;  // index of the entry that grows
    };
    const Case cases[] = {
        {"nothing", [](WorkLog&) {}, 1},
        {"an entry inserted before it",
         [](WorkLog& log) { log.entries.insert(log.entries.begin(), {"x", "Ann", 1, 2, "", false, 0}); }, 2},
        {"an entry removed before it", [](WorkLog& log) { log.entries.erase(log.entries.begin()); }, 0},
        {"a copy of it inserted first",
         [](WorkLog& log) { log.entries.insert(log.entries.begin(), log.entries[1]); }, 0},
        {"read back from its own text",
         [](WorkLog& log) {
             // ReadWorkLog clears the current id, so it is saved and put back. The entries come
             // back sorted by start, which leaves the new entry (start 90) at index 1, after old
             // (start 10).
             const std::string id = log.currentEntryId;
             ReadWorkLog(log, WriteWorkLog(log));
             log.currentEntryId = id;
         },
         1},
    };
    for (const Case& c : cases) {
        WorkLog log;
        log.entries.push_back({"old", "Ann", 10, 20, "", false, 20});
        // Old ended at 20, far outside the gap from 100, so this call appends a new current entry
        // at index 1.
        log.AddWorkedTime("Ann", 10, 100);
        c.apply(log);
        const double before = log.entries[c.extended].end;
        log.AddWorkedTime("Ann", 1, 101);
        ASSERT_LT(c.extended, log.entries.size()) << c.change;
        EXPECT_DOUBLE_EQ(log.entries[c.extended].end, before + 1) << c.change;
        // No case appends a new entry. The last entry still carries the current id, even in the
        // copy case, where the earlier copy is the one that grew.
        EXPECT_EQ(log.entries.back().id, log.currentEntryId) << c.change;
    }
}

TEST(AddWorkedTimeTest, ANewEntryWhoseIdALogReadBackAlreadyHoldsExtendsTheEarlierOne)
{
    WorkLog log;
    log.instanceId = "i";
    // The id this log will give its first entry at second 100.
    log.entries.push_back({"i-100-1", "Ann", 90, 99, "", false, 99});
    // With no current id, this call starts a new entry even though the held one ended only 1.5
    // seconds earlier. The new entry gets i-100-1, the id the log already holds.
    log.AddWorkedTime("Ann", 1, 100.5);
    ASSERT_EQ(log.entries.size(), 2u);
    // The current id now names two entries. The first of them, ending at 99, lies within the gap
    // and is the one extended to 100. The new entry stays at 100.5.
    log.AddWorkedTime("Ann", 1, 101);
    EXPECT_DOUBLE_EQ(log.entries[0].end, 100);
    EXPECT_DOUBLE_EQ(log.entries[1].end, 100.5);
}

// A stamp written into a log line and read back.
double AsTheFilesKeepIt(double stamp)
{
    // Start and end are fixed and valid, so only modified varies and the reader has no other
    // reason to reject the line.
    WorkLogEntry entry = Entry("a", 1, 2);
    entry.modified = stamp;
    std::string line;
    AppendWorkLogLine(line, entry);
    // The trailing newline goes before the line is read alone.
    line.pop_back();
    WorkLogEntry read;
    EXPECT_TRUE(ReadWorkLogLine(line, read));
    return read.modified;
}

TEST(StampModifiedTest, RisesAtLeastOneMillisecondAsTheFilesKeepIt)
{
    const double nan = std::nan("");
    const double infinity = HUGE_VAL;
    struct Case {
        double previous;
        double now;
        double stamped;
    };
    // The expected stamp is now when now lies above the previous stamp as written. Otherwise it is
    // the written previous stamp plus one millisecond: 200.0006 is written as 200.001 and so
    // becomes 200.002.
    const Case cases[] = {
        {100, 200, 200},           // the clock ahead of the stamp: the clock
        {200, 100, 200.001},       // the clock set back: just above the stamp
        {200, 200, 200.001},       // a second change in the same millisecond
        {200.0004, 200, 200.001},  // the files keep 200.000: one above that
        {200.0006, 200, 200.002},  // the files keep 200.001
        {-5, -10, -4.999},
        {FurthestStamp - 1.0006, 100, FurthestStamp - 1},  // the end of the year 9999
        {nan, 100, 100},  // no stamp to beat
        {infinity, 100, 100},
        {-infinity, 100, 100},
        // Beyond any real time, where a double cannot rise by a millisecond
        // or its millisecond is no longer finite: no stamp to beat either.
        {1e12, 100, 100},
        {1e13, 100, 100},
        {1e300, 100, 100},
        {1e308, 100, 100},
        {std::numeric_limits<double>::max(), 100, 100},
        {-1e308, 100, 100},
    };
    for (const Case& c : cases) {
        WorkLogEntry entry = Entry("a", 1, 2);
        entry.modified = c.previous;
        StampModified(entry, c.now);
        EXPECT_DOUBLE_EQ(entry.modified, c.stamped) << c.previous << " at " << c.now;
        // The written-form rise is checked only where StampMillis gives a finite value for the
        // previous stamp, which excludes the NaN and infinite cases.
        if (std::isfinite(StampMillis(c.previous))) {
            EXPECT_GT(AsTheFilesKeepIt(entry.modified), AsTheFilesKeepIt(c.previous)) << c.previous;
        }
    }
}

// After the system clock was set back, every change still stamps its entry
// above the version a team file already holds.
TEST(StampModifiedTest, EveryChangeRaisesTheStampAfterTheClockWentBack)
{
    struct Case {
        const char* change;
        void (*apply)(TimerCore& core);
    };
    // The timer cases pass now 5000, which is below the entry's end of 9000, yet entries[0] is the
    // entry that must be restamped. So an earlier now still counts as within the gap.
    const Case cases[] = {
        {"timer extends", [](TimerCore& core) { core.workLog.AddWorkedTime("Ann", 1, 5000); }},
        {"timer shortens", [](TimerCore& core) { core.workLog.AddWorkedTime("Ann", -1, 5000); }},
        {"row button", [](TimerCore& core) { core.EntryRowAction(core.workLog.entries[0]); }},
        {"comment", [](TimerCore& core) { core.SetEntryText(WorkLogEntry(core.workLog.entries[0]), 5, "x"); }},
        {"RESET with a team", [](TimerCore& core) { ResetWorkLog(core); }},
    };
    for (const Case& c : cases) {
        testing::FakeClock clock;
        clock.system = 5000;
        TimerCore core(false, clock);
        // With a team path, RESET marks entries deleted instead of emptying the log, so entries[0]
        // still exists for the check.
        core.teamPath = "/share/Team.korvane";
        // AddWorkedTime takes now from its argument, so this entry is stamped 9000 while the fake
        // system clock reads 5000.
        core.workLog.AddWorkedTime("Ann", 60, 9000);  // stamped before the clock went back
        c.apply(core);
        EXPECT_DOUBLE_EQ(core.workLog.entries[0].modified, 9000.001) << c.change;
    }
}

class ResetWorkLogTest : public ::testing::Test {
protected:
    ResetWorkLogTest()
    {
        // Id a appears twice, b is already deleted, and c is current. Together they test reset
        // against duplicate ids and entries that are already deleted.
        core.workLog.entries = {Entry("a", 10, 20), Entry("b", 30, 40, true), Entry("a", 50, 60),
                                Entry("c", 70, 80)};
        core.workLog.currentEntryId = "c";
        core.baseSeconds = 50;
        core.pendingSeconds = 9;
        clock.system = 5000;
    }

    testing::FakeClock clock;
    // Members are built in declaration order, so clock exists before core is built with it.
    TimerCore core{true, clock};
};

TEST_F(ResetWorkLogTest, WithoutATeamEmptiesTheLog)
{
    ResetWorkLog(core);
    EXPECT_TRUE(core.workLog.entries.empty());
    // Emptying the log without a team leaves changed false.
    EXPECT_FALSE(core.changed);
    EXPECT_TRUE(core.workLog.currentEntryId.empty());
    EXPECT_EQ(core.baseSeconds, 0);
    EXPECT_EQ(core.pendingSeconds, 0);
}

TEST_F(ResetWorkLogTest, WithATeamMarksEveryLiveEntryIncludingSharedIds)
{
    core.teamPath = "/share/Team.korvane";
    ResetWorkLog(core);
    ASSERT_EQ(core.workLog.entries.size(), 4u);
    for (const WorkLogEntry& entry : core.workLog.entries)
        EXPECT_TRUE(entry.deleted) << entry.id;
    // Both entries with id a get the clock's 5000, so marking works entry by entry, not once per
    // id.
    EXPECT_EQ(core.workLog.entries[0].modified, 5000);
    EXPECT_EQ(core.workLog.entries[2].modified, 5000);
    EXPECT_EQ(core.workLog.entries[1].modified, 0);  // was deleted already
    EXPECT_TRUE(core.changed);
    EXPECT_EQ(core.LoggedTotal(), 0);
    EXPECT_EQ(core.pendingSeconds, 0);
}

}  // namespace
}  // namespace korvane
