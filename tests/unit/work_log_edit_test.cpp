/*
 * Tests how ParseClockTime reads clock times and how TimerCore turns edits of the work log into
 * changes. A fixture builds a core on a FakeClock under a fixed TZ and fills workLog.entries
 * directly. Tests then call SetEntryText with a copy of a row and a column (1 person, 2 start, 3
 * end, 5 comment), EntryRowAction to delete or restore, or AddEntry. They check the entries, the
 * changed flag, the modified stamp and statusMessage. Typed times are read on the local clock of
 * the current TZ and chosen among readings not later than clock.system, so each case sets both the
 * zone and the clock before it edits.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/clock_time_text.h"
#include "core/format.h"
#include "core/instance_registry.h"
#include "core/timer_core.h"
#include "core_test_support.h"
#include "utc_time.h"

namespace korvane {
namespace {

using testing::FakeClock;

// The messages a refused time leaves in core.statusMessage. EXPECT_STREQ compares them by text, so
// they must match the core's strings exactly.
constexpr const char* BadTime = "PLEASE ENTER A TIME LIKE 14:30";
constexpr const char* StartNotBeforeEnd = "START MUST BE BEFORE END";

// Midnight of 2023-11-14 in a zone five hours behind UTC, without daylight
// saving time.
constexpr double Midnight = 1699938000;
// Seconds in an hour and a minute, for building times as offsets from Midnight. Fractional
// multiples such as 9.5 * Hour give half hours.
constexpr double Hour = 3600;
constexpr double Minute = 60;

// Sets TZ for its own lifetime and puts the old value back afterwards. tzset after each change
// makes the C library's local-time conversions take up the new TZ.
class ScopedZone {
public:
    explicit ScopedZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            saved_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedZone()
    {
        // With no saved value, TZ is removed, so the process falls back to its default zone.
        if (saved_.empty())
            unsetenv("TZ");
        else
            setenv("TZ", saved_.c_str(), 1);
        tzset();
    }

private:
    std::string saved_;
};

class WorkLogEditTest : public ::testing::Test {
protected:
    // The body runs once the members exist. It turns automatic naming off, sets the user to "Ann"
    // and puts the clock at 20:00 local on the Midnight day. Times typed for that day up to 20:00
    // are therefore in the past.
    WorkLogEditTest()
    {
        core.SetSetting(AutoName, 0);
        core.userName = "Ann";
        clock.system = Midnight + 20 * Hour;
    }

    // 10:00:00 to 11:00:30 local, then a second entry with the same id.
    void AddTwoEntries()
    {
        // Fields in order are id, user, start, end, note, deleted and modified. Both rows share id
        // "a" and modified 5; the tests use that stamp to see whether an edit touched a row.
        core.workLog.entries = {{"a", "Ann", Midnight + 10 * Hour, Midnight + 11 * Hour + 30, "", false, 5},
                                {"a", "Bob", Midnight + 12 * Hour, Midnight + 13 * Hour, "", false, 5}};
    }

    // The page's copy of a row, as it hands it over.
    WorkLogEntry Shown(std::size_t index) const { return core.workLog.entries[index]; }

    // Members are built in declaration order, so the zone is set before the clock and the core
    // exist, and it is restored only after they are destroyed.
    ScopedZone zone{"EST5"};
    FakeClock clock;
    // The core reads time from clock, so moving clock.system moves both the moment of typing and
    // the modified stamps it writes.
    TimerCore core{true, clock};
};

TEST(ParseClockTimeTest, AcceptsHoursAndMinutesWithOrWithoutAColon)
{
    struct Case {
        const char* text;
        int hour;
        int minute;
    };
    // Accepted forms are H:MM or HH:MM, or three or four digits with the last two as minutes, with
    // blanks around them allowed. So "905" reads as 9:05.
    const Case accepted[] = {
        {"14:30", 14, 30}, {"9:05", 9, 5},  {"1430", 14, 30}, {"905", 9, 5},
        {" 07:00\t", 7, 0}, {"00:00", 0, 0}, {"23:59", 23, 59},
    };
    for (const Case& c : accepted) {
        int hour = -1;
        int minute = -1;
        EXPECT_TRUE(ParseClockTime(c.text, hour, minute)) << '"' << c.text << '"';
        EXPECT_EQ(hour, c.hour) << c.text;
        EXPECT_EQ(minute, c.minute) << c.text;
    }
    // Refused: hours over 23, minutes over 59, one-digit minutes, too many or too few digits,
    // signs, seconds, inner blanks, other separators and letters, such as the O in "14:3O".
    for (const char* text : {"24:00", "12:60", "9:5", "123:00", "12345", "14", "", "  ", "14.30",
                             "-1:30", "+930", "14:30:00", "1 430", "ab:cd", "14:3O", ":30"}) {
        int hour = -1;
        int minute = -1;
        EXPECT_FALSE(ParseClockTime(text, hour, minute)) << '"' << text << '"';
        // A refused text leaves hour at its -1, so a caller never sees a half-parsed value.
        EXPECT_EQ(hour, -1) << text;
    }
}

TEST_F(WorkLogEditTest, TypedTimesChangeTheEntryOrSayWhyNot)
{
    const double start = Midnight + 10 * Hour;
    const double end = Midnight + 11 * Hour + 30;
    struct Case {
        int column;
        const char* text;
        double start;
        double end;
        const char* message;  // null: none
    };
    // Every case starts from 10:00:00-11:00:30 with the clock just past 20:00. A typed time
    // becomes the nearest reading not later than now. For example, START 23:00 today is still
    // ahead, so the evening before, Midnight - Hour, is taken.
    const Case cases[] = {
        {2, "9:05", Midnight + 9 * Hour + 5 * Minute, end, nullptr},
        {2, "0930", Midnight + 9.5 * Hour, end, nullptr},
        {2, "11:00", Midnight + 11 * Hour, end, nullptr},  // before 11:00:30
        {2, "23:00", Midnight - Hour, end, nullptr},     // nearer the evening before
        {3, "12:45", start, Midnight + 12.75 * Hour, nullptr},
        {3, "10:01", start, Midnight + 10 * Hour + Minute, nullptr},
        // Past the other end, on the nearest day: refused, never moved to
        // another day.
        {2, "11:01", start, end, StartNotBeforeEnd},
        {3, "9:59", start, end, StartNotBeforeEnd},
        {3, "00:00", start, end, StartNotBeforeEnd},
        {3, "1000", start, end, StartNotBeforeEnd},
        {2, "24:00", start, end, BadTime},
        {3, "half past", start, end, BadTime},
        {3, "", start, end, BadTime},
    };
    for (const Case& c : cases) {
        AddTwoEntries();
        // Reset for each case: changed, the status, and one more second on the clock. An accepted
        // edit's modified stamp then equals this case's clock.system and differs from 5.
        core.changed = false;
        core.ClearStatus();
        clock.system += 1;
        // Shown hands over a copy, as the page does. The result is read back from the vector
        // afterwards.
        core.SetEntryText(Shown(0), c.column, c.text);
        const WorkLogEntry& entry = core.workLog.entries[0];
        EXPECT_DOUBLE_EQ(entry.start, c.start) << c.column << " " << c.text;
        EXPECT_DOUBLE_EQ(entry.end, c.end) << c.column << " " << c.text;
        const bool changedEntry = c.message == nullptr;
        EXPECT_EQ(core.changed, changedEntry) << c.text;
        // A refused edit must leave modified at the 5 set by AddTwoEntries.
        EXPECT_EQ(entry.modified, changedEntry ? clock.system : 5) << c.text;
        if (c.message == nullptr)
            EXPECT_EQ(core.statusMessage, nullptr) << c.text;
        else
            EXPECT_STREQ(core.statusMessage, c.message) << c.text;
        // The second entry with the same id is never touched.
        EXPECT_DOUBLE_EQ(core.workLog.entries[1].start, Midnight + 12 * Hour) << c.text;
    }
}

TEST_F(WorkLogEditTest, TypingBackTheShownTimeKeepsTheHiddenSeconds)
{
    AddTwoEntries();
    // The end 11:00:30 shows as 11:00. Typing that back matches the shown minute, so the seconds
    // stay, changed stays false and modified stays 5.
    core.SetEntryText(Shown(0), 3, "11:00");
    EXPECT_DOUBLE_EQ(core.workLog.entries[0].end, Midnight + 11 * Hour + 30);
    EXPECT_FALSE(core.changed);
    EXPECT_EQ(core.workLog.entries[0].modified, 5);
}

TEST_F(WorkLogEditTest, TimesFollowDaylightSavingTimeOnTheEntrysDate)
{
    // Central Europe on 2023-03-26, the day the clocks go from 02:00 to 03:00.
    ScopedZone europe("CET-1CEST,M3.5.0,M10.5.0/3");
    // This is 00:30 UTC. The entry's end, 4 hours on, reads 06:30 CEST because it falls after the
    // jump.
    const double oneThirtyWinter = 1679790600;  // 01:30 CET
    core.workLog.entries = {{"a", "Ann", oneThirtyWinter, oneThirtyWinter + 4 * Hour, "", false, 0}};
    core.SetEntryText(Shown(0), 2, "04:00");
    EXPECT_EQ(FormatClockTime(core.workLog.entries[0].start), "04:00");
    // 04:00 CEST is 02:00 UTC. That is only 1.5 hours after 00:30 UTC, not 2.5, because the clock
    // skipped 02:00-03:00 that night.
    EXPECT_DOUBLE_EQ(core.workLog.entries[0].start, oneThirtyWinter + 1.5 * Hour);
}

// Shorthand for UtcSeconds, so the case table below stays readable.
double Utc(int year, int month, int day, int hour, int minute, int second = 0)
{
    return testing::UtcSeconds(year, month, day, hour, minute, second);
}

// A typed time is the reading of that clock time nearest the time it
// replaces among the readings not later than the moment of typing. Real zones
// from the tz database, on the nights their clocks change: Berlin goes from
// 02:00 CET to 03:00 CEST on 2024-03-31 and from 03:00 CEST back to 02:00 CET
// on 2024-10-27 (both at 01:00 UTC); New York from 02:00 EST to 03:00 EDT on
// 2024-03-10 (07:00 UTC) and from 02:00 EDT back to 01:00 EST on 2024-11-03
// (06:00 UTC). In January Berlin is UTC+1 and New York UTC-5.
TEST_F(WorkLogEditTest, TypedTimeIsTheNearestReadingThatIsNotLaterThanNow)
{
    struct Case {
        const char* zone;
        const char* what;
        double now;  // the moment of typing
        double start;
        double end;
        int column;
        const char* text;
        double newStart;
        double newEnd;
        const char* message;  // null: none
    };
    const char* berlin = "Europe/Berlin";
    const char* newYork = "America/New_York";
    // First case: start 22:00 CET and end 00:10 CET the next day, typed at 00:15. END 23:55 is
    // read as 23:55 CET on the 15th (22:55 UTC), the nearest past reading, so the entry no longer
    // crosses midnight.
    const Case cases[] = {
        {berlin, "END of 22:00-00:10 moved back before midnight", Utc(2024, 1, 15, 23, 15), Utc(2024, 1, 15, 21, 0),
         Utc(2024, 1, 15, 23, 10), 3, "23:55", Utc(2024, 1, 15, 21, 0), Utc(2024, 1, 15, 22, 55), nullptr},
        {berlin, "END stretched past midnight", Utc(2024, 1, 15, 23, 40), Utc(2024, 1, 15, 21, 0),
         Utc(2024, 1, 15, 22, 30), 3, "00:30", Utc(2024, 1, 15, 21, 0), Utc(2024, 1, 15, 23, 30), nullptr},
        {berlin, "START moved before midnight", Utc(2024, 1, 16, 0, 5), Utc(2024, 1, 15, 23, 10),
         Utc(2024, 1, 16, 0, 0), 2, "23:50", Utc(2024, 1, 15, 22, 50), Utc(2024, 1, 16, 0, 0), nullptr},
        {berlin, "START of 23:50-02:00 moved past midnight", Utc(2024, 1, 16, 1, 0), Utc(2024, 1, 15, 22, 50),
         Utc(2024, 1, 16, 1, 0), 2, "00:05", Utc(2024, 1, 15, 23, 5), Utc(2024, 1, 16, 1, 0), nullptr},
        {newYork, "END stretched past midnight", Utc(2024, 1, 16, 6, 0), Utc(2024, 1, 16, 4, 0),
         Utc(2024, 1, 16, 4, 30), 3, "00:30", Utc(2024, 1, 16, 4, 0), Utc(2024, 1, 16, 5, 30), nullptr},

        // A day's work typed into an entry added in the evening, and last
        // evening's into one added in the morning: START first, then END.
        {berlin, "added at 22:30: START 10:00 is that morning", Utc(2024, 1, 15, 21, 30, 20),
         Utc(2024, 1, 15, 21, 30), Utc(2024, 1, 15, 21, 30), 2, "10:00", Utc(2024, 1, 15, 9, 0),
         Utc(2024, 1, 15, 21, 30), nullptr},
        {berlin, "added at 22:30: then END 18:00", Utc(2024, 1, 15, 21, 30, 40), Utc(2024, 1, 15, 9, 0),
         Utc(2024, 1, 15, 21, 30), 3, "18:00", Utc(2024, 1, 15, 9, 0), Utc(2024, 1, 15, 17, 0), nullptr},
        {berlin, "added at 08:10: START 20:00 is last evening", Utc(2024, 1, 16, 7, 10, 20), Utc(2024, 1, 16, 7, 10),
         Utc(2024, 1, 16, 7, 10), 2, "20:00", Utc(2024, 1, 15, 19, 0), Utc(2024, 1, 16, 7, 10), nullptr},
        {berlin, "added at 08:10: then END 23:00", Utc(2024, 1, 16, 7, 10, 40), Utc(2024, 1, 15, 19, 0),
         Utc(2024, 1, 16, 7, 10), 3, "23:00", Utc(2024, 1, 15, 19, 0), Utc(2024, 1, 15, 22, 0), nullptr},

        // A timer left running: Mon 10:00 to Tue 16:00, and Fri 18:00 to Mon 06:00.
        {berlin, "30 hours: END nudged", Utc(2024, 1, 16, 15, 10), Utc(2024, 1, 15, 9, 0), Utc(2024, 1, 16, 15, 0),
         3, "16:05", Utc(2024, 1, 15, 9, 0), Utc(2024, 1, 16, 15, 5), nullptr},
        {berlin, "30 hours: START nudged", Utc(2024, 1, 16, 15, 10), Utc(2024, 1, 15, 9, 0), Utc(2024, 1, 16, 15, 0),
         2, "09:55", Utc(2024, 1, 15, 8, 55), Utc(2024, 1, 16, 15, 0), nullptr},
        {newYork, "60 hours: END nudged", Utc(2024, 1, 15, 11, 15), Utc(2024, 1, 12, 23, 0), Utc(2024, 1, 15, 11, 0),
         3, "06:10", Utc(2024, 1, 12, 23, 0), Utc(2024, 1, 15, 11, 10), nullptr},
        {newYork, "60 hours: START nudged", Utc(2024, 1, 15, 11, 15), Utc(2024, 1, 12, 23, 0),
         Utc(2024, 1, 15, 11, 0), 2, "17:30", Utc(2024, 1, 12, 22, 30), Utc(2024, 1, 15, 11, 0), nullptr},
        {berlin, "30 hours over the autumn night: END nudged", Utc(2024, 10, 27, 14, 15), Utc(2024, 10, 26, 8, 0),
         Utc(2024, 10, 27, 14, 0), 3, "15:10", Utc(2024, 10, 26, 8, 0), Utc(2024, 10, 27, 14, 10), nullptr},
        {newYork, "35 hours over the spring night: START nudged", Utc(2024, 3, 11, 12, 0), Utc(2024, 3, 10, 1, 0),
         Utc(2024, 3, 11, 12, 0), 2, "19:45", Utc(2024, 3, 10, 0, 45), Utc(2024, 3, 11, 12, 0), nullptr},
        // Left on overnight, 09:00 to 10:00: the day's END, not the one to come.
        {berlin, "overnight: END 18:00 typed at 10:05", Utc(2024, 1, 16, 9, 5), Utc(2024, 1, 15, 8, 0),
         Utc(2024, 1, 16, 9, 0), 3, "18:00", Utc(2024, 1, 15, 8, 0), Utc(2024, 1, 15, 17, 0), nullptr},

        // A time still to come is never taken.
        {berlin, "at 15:42, END 17:00", Utc(2024, 1, 16, 14, 42), Utc(2024, 1, 16, 8, 0), Utc(2024, 1, 16, 14, 42), 3,
         "17:00", Utc(2024, 1, 16, 8, 0), Utc(2024, 1, 16, 14, 42), StartNotBeforeEnd},
        {berlin, "an entry ahead of the clock: END only before now", Utc(2024, 1, 16, 12, 0), Utc(2024, 1, 17, 8, 0),
         Utc(2024, 1, 17, 16, 0), 3, "18:00", Utc(2024, 1, 17, 8, 0), Utc(2024, 1, 17, 16, 0), StartNotBeforeEnd},

        // One-key typos of 09:00-17:00: refused, never rolled into another day.
        {newYork, "END 18:30 as meant", Utc(2024, 1, 17, 0, 0), Utc(2024, 1, 16, 14, 0), Utc(2024, 1, 16, 22, 0), 3,
         "18:30", Utc(2024, 1, 16, 14, 0), Utc(2024, 1, 16, 23, 30), nullptr},
        {newYork, "END 08:30 for 18:30", Utc(2024, 1, 17, 0, 0), Utc(2024, 1, 16, 14, 0), Utc(2024, 1, 16, 22, 0), 3,
         "08:30", Utc(2024, 1, 16, 14, 0), Utc(2024, 1, 16, 22, 0), StartNotBeforeEnd},
        {newYork, "START 18:00 for 08:00", Utc(2024, 1, 17, 0, 0), Utc(2024, 1, 16, 14, 0), Utc(2024, 1, 16, 22, 0),
         2, "18:00", Utc(2024, 1, 16, 14, 0), Utc(2024, 1, 16, 22, 0), StartNotBeforeEnd},
        {berlin, "END equal to a START with seconds", Utc(2024, 1, 16, 16, 0), Utc(2024, 1, 16, 8, 0, 30),
         Utc(2024, 1, 16, 16, 0), 3, "09:00", Utc(2024, 1, 16, 8, 0, 30), Utc(2024, 1, 16, 16, 0), StartNotBeforeEnd},
        {berlin, "START equal to the END", Utc(2024, 1, 16, 16, 0), Utc(2024, 1, 16, 8, 0), Utc(2024, 1, 16, 16, 0), 2,
         "17:00", Utc(2024, 1, 16, 8, 0), Utc(2024, 1, 16, 16, 0), StartNotBeforeEnd},

        {berlin, "autumn: END 15 minutes on, in summer time", Utc(2024, 10, 27, 0, 35), Utc(2024, 10, 26, 23, 50),
         Utc(2024, 10, 27, 0, 15), 3, "02:30", Utc(2024, 10, 26, 23, 50), Utc(2024, 10, 27, 0, 30), nullptr},
        {berlin, "autumn: END after a start in winter time", Utc(2024, 10, 27, 1, 35), Utc(2024, 10, 27, 1, 10),
         Utc(2024, 10, 27, 1, 20), 3, "02:30", Utc(2024, 10, 27, 1, 10), Utc(2024, 10, 27, 1, 30), nullptr},
        {berlin, "autumn: END nearest the old one", Utc(2024, 10, 27, 1, 55), Utc(2024, 10, 27, 0, 40),
         Utc(2024, 10, 27, 1, 50), 3, "02:45", Utc(2024, 10, 27, 0, 40), Utc(2024, 10, 27, 1, 45), nullptr},
        {berlin, "autumn: END before the clock reads it again", Utc(2024, 10, 27, 1, 5), Utc(2024, 10, 27, 0, 10),
         Utc(2024, 10, 27, 1, 5), 3, "02:30", Utc(2024, 10, 27, 0, 10), Utc(2024, 10, 27, 0, 30), nullptr},
        {berlin, "autumn: START nearest the old one", Utc(2024, 10, 27, 2, 0), Utc(2024, 10, 27, 1, 20),
         Utc(2024, 10, 27, 2, 0), 2, "02:30", Utc(2024, 10, 27, 1, 30), Utc(2024, 10, 27, 2, 0), nullptr},
        {berlin, "autumn: the nearest END before a start in winter time", Utc(2024, 10, 27, 1, 25),
         Utc(2024, 10, 27, 1, 10), Utc(2024, 10, 27, 1, 20), 3, "02:05", Utc(2024, 10, 27, 1, 10),
         Utc(2024, 10, 27, 1, 20), StartNotBeforeEnd},
        {newYork, "autumn: END 15 minutes on", Utc(2024, 11, 3, 5, 30), Utc(2024, 11, 3, 4, 50),
         Utc(2024, 11, 3, 5, 10), 3, "01:25", Utc(2024, 11, 3, 4, 50), Utc(2024, 11, 3, 5, 25), nullptr},
        {newYork, "autumn: START nearest the old one", Utc(2024, 11, 3, 6, 45), Utc(2024, 11, 3, 6, 20),
         Utc(2024, 11, 3, 6, 40), 2, "01:05", Utc(2024, 11, 3, 6, 5), Utc(2024, 11, 3, 6, 40), nullptr},
        {newYork, "autumn: END nearest the old one, in standard time", Utc(2024, 11, 3, 6, 55),
         Utc(2024, 11, 3, 5, 10), Utc(2024, 11, 3, 6, 50), 3, "01:20", Utc(2024, 11, 3, 5, 10),
         Utc(2024, 11, 3, 6, 20), nullptr},

        {berlin, "spring: END in the skipped hour", Utc(2024, 3, 31, 1, 35), Utc(2024, 3, 31, 0, 30),
         Utc(2024, 3, 31, 1, 30), 3, "02:30", Utc(2024, 3, 31, 0, 30), Utc(2024, 3, 31, 1, 30), BadTime},
        {berlin, "spring: START in the skipped hour", Utc(2024, 3, 31, 1, 35), Utc(2024, 3, 31, 0, 30),
         Utc(2024, 3, 31, 1, 30), 2, "02:15", Utc(2024, 3, 31, 0, 30), Utc(2024, 3, 31, 1, 30), BadTime},
        {berlin, "spring: END after the skipped hour", Utc(2024, 3, 31, 1, 35), Utc(2024, 3, 31, 0, 30),
         Utc(2024, 3, 31, 1, 30), 3, "03:15", Utc(2024, 3, 31, 0, 30), Utc(2024, 3, 31, 1, 15), nullptr},
        {newYork, "spring: END in the skipped hour", Utc(2024, 3, 10, 7, 35), Utc(2024, 3, 10, 6, 30),
         Utc(2024, 3, 10, 7, 30), 3, "02:30", Utc(2024, 3, 10, 6, 30), Utc(2024, 3, 10, 7, 30), BadTime},
        {newYork, "spring: START before the skipped hour", Utc(2024, 3, 10, 7, 35), Utc(2024, 3, 10, 6, 30),
         Utc(2024, 3, 10, 7, 30), 2, "01:00", Utc(2024, 3, 10, 6, 0), Utc(2024, 3, 10, 7, 30), nullptr},
    };
    for (const Case& c : cases) {
        // The cases need the system tz database. A missing zone file stops the test with a message
        // instead of running in whatever zone the library falls back to.
        const std::string file = std::string("/usr/share/zoneinfo/") + c.zone;
        ASSERT_TRUE(std::filesystem::exists(file)) << "the tz database (tzdata) lacks " << file;
        // Set inside the fixture's EST5 and restored to it when the iteration ends.
        ScopedZone zone(c.zone);
        core.workLog.entries = {{"a", "Ann", c.start, c.end, "", false, 5}};
        core.ClearStatus();
        // clock.system is the moment of typing. In "autumn: END before the clock reads it again",
        // now is 01:05 UTC (02:05 CET). So 02:30 CEST (00:30 UTC) is taken, while 02:30 CET (01:30
        // UTC) is still ahead.
        clock.system = c.now;
        core.SetEntryText(Shown(0), c.column, c.text);
        const WorkLogEntry& entry = core.workLog.entries[0];
        // Exact equality works because every time here is a whole number of seconds.
        EXPECT_EQ(entry.start, c.newStart) << c.zone << ": " << c.what;
        EXPECT_EQ(entry.end, c.newEnd) << c.zone << ": " << c.what;
        if (c.message == nullptr)
            EXPECT_EQ(core.statusMessage, nullptr) << c.zone << ": " << c.what;
        else
            EXPECT_STREQ(core.statusMessage, c.message) << c.zone << ": " << c.what;
    }
}

// A log read back may hold two entries with one id: an edit changes the row
// the user edits, told apart by its start and its deleted state.
TEST_F(WorkLogEditTest, EditsChangeTheRowTheUserSees)
{
    // Three rows share id "a": Monday, Tuesday 24 hours later, and a deleted twin with Monday's
    // start. Only start and deleted together tell Monday apart from its twin.
    const WorkLogEntry monday{"a", "Ann", Midnight + 9 * Hour, Midnight + 17 * Hour, "", false, 5};
    WorkLogEntry tuesday = monday;
    tuesday.start += 24 * Hour;
    tuesday.end += 24 * Hour;
    WorkLogEntry deletedTwin = monday;
    deletedTwin.deleted = true;
    clock.system = Midnight + 48 * Hour;  // typed once both days have passed
    struct Case {
        int column;
        const char* text;
        double start;  // of the edited row, from its own start
        double end;
        const char* user;
        const char* note;
    };
    // start and end are offsets from the edited row's old values. END 12:00 on a 9:00-17:00 row is
    // -5 hours and START 10:00 is +1 hour. Column 1 sets the person and column 5 the comment.
    const Case cases[] = {
        {3, "12:00", 0, -5 * Hour, "Ann", ""},
        {2, "10:00", Hour, 0, "Ann", ""},
        {1, "Bea", 0, 0, "Bea", ""},
        {5, "comping", 0, 0, "Ann", "comping"},
    };
    for (const Case& c : cases) {
        // Rows 1 and 2 are edited in turn, and row 0 is never passed. Editing the twin at index 2,
        // which has row 0's id and start, must still leave row 0 unchanged.
        for (const std::size_t edited : {std::size_t{1}, std::size_t{2}}) {
            core.workLog.entries = {monday, tuesday, deletedTwin};
            const std::vector<WorkLogEntry> before = core.workLog.entries;
            core.SetEntryText(Shown(edited), c.column, c.text);
            for (std::size_t i = 0; i < before.size(); ++i) {
                const WorkLogEntry& entry = core.workLog.entries[i];
                const bool changes = i == edited;
                EXPECT_EQ(entry.start, before[i].start + (changes ? c.start : 0)) << c.text << " row " << i;
                EXPECT_EQ(entry.end, before[i].end + (changes ? c.end : 0)) << c.text << " row " << i;
                EXPECT_EQ(entry.user, changes ? c.user : "Ann") << c.text << " row " << i;
                EXPECT_EQ(entry.note, changes ? c.note : "") << c.text << " row " << i;
                EXPECT_EQ(entry.deleted, before[i].deleted) << c.text << " row " << i;
            }
        }
    }
}

TEST_F(WorkLogEditTest, PersonIsTrimmedAndAnEmptyNameChangesNothing)
{
    struct Case {
        const char* text;
        const char* user;
        bool changed;
    };
    // Blanks and tabs around the name are trimmed. An empty or blank name, or the current name,
    // leaves both the entry and changed as they were. Non-ASCII bytes are kept as given.
    const Case cases[] = {
        {"  Bea\t", "Bea", true},
        {"", "Ann", false},
        {" \t ", "Ann", false},
        {"Ann", "Ann", false},  // the same name: nothing to change
        {"Zo\xc3\xab K", "Zo\xc3\xab K", true},
    };
    for (const Case& c : cases) {
        AddTwoEntries();
        core.changed = false;
        core.SetEntryText(Shown(0), 1, c.text);
        EXPECT_EQ(core.workLog.entries[0].user, c.user) << '"' << c.text << '"';
        EXPECT_EQ(core.changed, c.changed) << '"' << c.text << '"';
        // The second row shares the id and must keep "Bob".
        EXPECT_EQ(core.workLog.entries[1].user, "Bob");
    }
}

TEST_F(WorkLogEditTest, RowButtonDeletesAsATombstoneAndRestores)
{
    AddTwoEntries();
    // The ids are distinct here, so the id alone finds the row.
    core.workLog.entries[1].id = "b";
    WorkLogEntry row = core.workLog.entries[0];
    clock.system += 7;
    // A press on a live row marks it deleted and stamps modified. The row stays in the vector as a
    // tombstone, so the size stays 2.
    core.EntryRowAction(row);
    EXPECT_TRUE(core.workLog.entries[0].deleted);
    EXPECT_EQ(core.workLog.entries[0].modified, clock.system);
    EXPECT_TRUE(core.changed);
    EXPECT_EQ(core.workLog.entries.size(), 2u);
    EXPECT_DOUBLE_EQ(core.LoggedTotal(), Hour);  // only Bob's hour counts

    // A second press on the same, now stale, copy finds no live entry.
    core.changed = false;
    core.EntryRowAction(row);
    EXPECT_TRUE(core.workLog.entries[0].deleted);
    EXPECT_FALSE(core.changed);

    row.deleted = true;  // the restore arrow of the deleted row
    core.EntryRowAction(row);
    EXPECT_FALSE(core.workLog.entries[0].deleted);
    EXPECT_TRUE(core.changed);

    // No entry has this id, so the press changes nothing.
    row.id = "missing";
    core.changed = false;
    core.EntryRowAction(row);
    EXPECT_FALSE(core.changed);
}

TEST_F(WorkLogEditTest, RowButtonPicksTheShownEntryAmongEntriesSharingAnId)
{
    AddTwoEntries();
    // Both rows have id "a". The passed copy's start picks row 1 and leaves row 0 live.
    core.EntryRowAction(core.workLog.entries[1]);
    EXPECT_FALSE(core.workLog.entries[0].deleted);
    EXPECT_TRUE(core.workLog.entries[1].deleted);

    // A copy whose start no entry has any more: the first entry in the shown state.
    WorkLogEntry stale = core.workLog.entries[0];
    stale.start -= 1;
    // Row 1 is already deleted, so row 0 is the only entry in the copy's live state, and the press
    // deletes it.
    core.EntryRowAction(stale);
    EXPECT_TRUE(core.workLog.entries[0].deleted);
}

TEST_F(WorkLogEditTest, AddedEntryBelongsToTheUserAndIsEditedIntoShape)
{
    // At 17:13:20 local, the added entry starts on the whole minute, 17:13:00, while modified
    // keeps the seconds.
    clock.system = Midnight + 17 * Hour + 13 * Minute + 20;
    core.AddEntry();
    ASSERT_EQ(core.workLog.entries.size(), 1u);
    const WorkLogEntry added = core.workLog.entries[0];
    EXPECT_EQ(added.user, "Ann");
    // Nine characters cover the instance id and its dash, so this holds only for an
    // eight-character instanceId.
    EXPECT_EQ(added.id.substr(0, 9), core.workLog.instanceId + "-");
    // No time is added until the user types it.
    EXPECT_DOUBLE_EQ(added.start, Midnight + 17 * Hour + 13 * Minute);
    EXPECT_DOUBLE_EQ(added.end, added.start);
    EXPECT_EQ(added.modified, clock.system);
    EXPECT_FALSE(added.deleted);
    EXPECT_TRUE(core.changed);
    EXPECT_STREQ(core.statusMessage, "ENTRY ADDED - CLICK START, END OR COMMENT TO EDIT");

    // START goes first: while the end is still 17:13, 9:00 lies before it. END 10:30 then lies
    // after 9:00, which gives 1.5 hours.
    core.SetEntryText(Shown(0), 2, "9:00");
    core.SetEntryText(Shown(0), 3, "10:30");
    core.SetEntryText(Shown(0), 5, "Vocal comping");
    const WorkLogEntry& edited = core.workLog.entries[0];
    EXPECT_DOUBLE_EQ(edited.start, Midnight + 9 * Hour);
    EXPECT_DOUBLE_EQ(edited.end, Midnight + 10.5 * Hour);
    EXPECT_EQ(edited.note, "Vocal comping");
    EXPECT_DOUBLE_EQ(core.LoggedTotal(), 1.5 * Hour);

    // A second added entry gets an id of its own.
    core.AddEntry();
    ASSERT_EQ(core.workLog.entries.size(), 2u);
    EXPECT_NE(core.workLog.entries[1].id, added.id);
}

TEST_F(WorkLogEditTest, EditingTheEntryTheTimerExtendsStartsANewEntry)
{
    struct Case {
        const char* edit;
        std::function<void(TimerCore&, const WorkLogEntry&)> apply;
        bool newEntry;
    };
    // newEntry states whether the next tick starts a second entry instead of extending the edited
    // one.
    const Case cases[] = {
        {"comment", [](TimerCore& c, const WorkLogEntry& e) { c.SetEntryText(e, 5, "mix"); }, true},
        {"person", [](TimerCore& c, const WorkLogEntry& e) { c.SetEntryText(e, 1, "Ann B"); }, true},
        {"end", [](TimerCore& c, const WorkLogEntry& e) { c.SetEntryText(e, 3, "20:03"); }, true},
        {"start", [](TimerCore& c, const WorkLogEntry& e) { c.SetEntryText(e, 2, "19:30"); }, true},
        // Taken, the hour to come would be billed again by the new entry.
        {"end an hour ahead", [](TimerCore& c, const WorkLogEntry& e) { c.SetEntryText(e, 3, "21:05"); }, false},
        {"delete", [](TimerCore& c, const WorkLogEntry& e) { c.EntryRowAction(e); }, true},
        {"a rejected time", [](TimerCore& c, const WorkLogEntry& e) { c.SetEntryText(e, 3, "x"); }, false},
        {"another entry", [](TimerCore& c, const WorkLogEntry&) { c.AddEntry(); }, false},
    };
    for (const Case& c : cases) {
        // Each case builds its own clock and core, so no edit carries over into the next case.
        FakeClock runClock;
        runClock.system = Midnight + 20 * Hour;
        TimerCore running(true, runClock);
        running.SetSetting(AutoName, 0);
        SetActive(running, true);
        running.SetSetting(Running, 1);
        running.Tick();
        // Five one-minute steps follow the first tick. The assert below confirms there is a single
        // timer entry.
        for (int i = 0; i < 5; ++i) {
            runClock.Advance(60);
            running.Tick();
        }
        ASSERT_EQ(running.workLog.entries.size(), 1u);
        const WorkLogEntry current = running.workLog.entries[0];
        // The clock reads 20:05 local here. END 21:05 therefore has no past reading after the
        // 20:00 start and is refused, like "x".
        c.apply(running, current);
        const WorkLogEntry edited = running.workLog.entries[0];
        runClock.Advance(1);
        running.Tick();

        // The row AddEntry adds is not written by the timer, so it is subtracted. The bool
        // converts to 0 or 1.
        const std::size_t timerEntries = running.workLog.entries.size() - (c.edit == std::string("another entry"));
        EXPECT_EQ(timerEntries, c.newEntry ? 2u : 1u) << c.edit;
        // The edited entry keeps what the user gave it.
        EXPECT_DOUBLE_EQ(running.workLog.entries[0].end, edited.end + (c.newEntry ? 0 : 1)) << c.edit;
        // The timer is made inactive before this case's core and clock go out of scope.
        SetActive(running, false);
    }
}

}  // namespace
}  // namespace korvane
