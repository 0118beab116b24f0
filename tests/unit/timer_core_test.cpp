/*
 * Unit tests for TimerCore, built on a FakeClock so every time stamp the core takes is a fixed,
 * known value. Each test gets a fresh core from the fixture, calls setters or helpers, then reads
 * back through getters or public fields such as changed, workLog, statusMessage and the mutex
 * revision. The table-driven tests loop over local Case arrays and tag each check with
 * SCOPED_TRACE or streamed keys, so a failure names the row that broke.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/display_data.h"
#include "core/instance_registry.h"
#include "core/overlay_snapshot.h"
#include "core/state_text.h"
#include "core/timer_core.h"
#include "core_test_support.h"

namespace korvane {
namespace {

using testing::FakeClock;

// gtest builds a new fixture for every TEST_F, so each test starts from a default core; clock is
// declared before core because members are initialised in declaration order and core is built from
// it.
class TimerCoreTest : public ::testing::Test {
protected:
    FakeClock clock;
    TimerCore core{true, clock};
};

// Every change raises the revision, so the editor never keeps a stale
// snapshot; the editor's own reads leave it, or it would snapshot always.
TEST_F(TimerCoreTest, RevisionRisesWithChangesAndNotWithReads)
{
    // Each case pairs a named operation with whether it must move the revision; plain function
    // pointers work because none of the lambdas capture anything.
    struct Case {
        const char* name;
        void (*operation)(TimerCore&);
        bool raises;
    };
    const Case cases[] = {
        {"setting", [](TimerCore& c) { c.SetSetting(Rate, 80); }, true},
        {"project name", [](TimerCore& c) { c.SetProjectName("Mix"); }, true},
        {"user name", [](TimerCore& c) { c.SetUserName("Ann"); }, true},
        {"status", [](TimerCore& c) { c.ShowStatus("EXPORTED"); }, true},
        {"status cleared", [](TimerCore& c) { c.ClearStatus(); }, true},
        {"entry added", [](TimerCore& c) { c.AddEntry(); }, true},
        {"log reset", [](TimerCore& c) { ResetWorkLog(c); }, true},
        {"logo removed", [](TimerCore& c) { c.ClearLogo(); }, true},
        {"zoom", [](TimerCore& c) { c.SetZoom(1.5); }, true},
        {"state restored", [](TimerCore& c) { ReadStateText(c, "KORVANE-STATE=1\nname=Restored\n"); }, true},
        {"setting read", [](TimerCore& c) { c.GetSetting(Rate); }, false},
        {"zoom read", [](TimerCore& c) { c.GetZoom(); }, false},
        {"name read", [](TimerCore& c) { c.GetProjectName(); }, false},
        {"name lock read", [](TimerCore& c) { c.IsNameLocked(); }, false},
        {"display snapshot", [](TimerCore& c) { DisplayData d; c.FillDisplayData(d); }, false},
        {"overlay snapshot", [](TimerCore& c) { OverlaySnapshot s; c.TakeOverlaySnapshot(s); }, false},
        {"state saved", [](TimerCore& c) { WriteStateText(c); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The revision is sampled right before each operation, so cases do not depend on earlier
        // ones, and only whether it moved is checked, not by how much.
        const std::uint64_t before = core.mutex.Revision();
        c.operation(core);
        EXPECT_EQ(core.mutex.Revision() != before, c.raises);
    }
}

TEST_F(TimerCoreTest, StartsWithTheDefaults)
{
    // The key is streamed so that a failing default names its setting.
    for (int i = 0; i < SettingCount; ++i)
        EXPECT_EQ(core.GetSetting(i), SettingsTable[i].defaultValue) << SettingsTable[i].key;
    // The id must be eight lowercase hex digits, and a second core on the same fake clock must get
    // another one, so the id cannot come from the clock's readings alone.
    EXPECT_EQ(core.workLog.instanceId.size(), 8u);
    EXPECT_EQ(core.workLog.instanceId.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(core.workLog.instanceId, TimerCore(true, clock).workLog.instanceId);
    EXPECT_EQ(core.lastIdleTick, -1e300);
    EXPECT_EQ(core.albumWriteStamp, -1);
    EXPECT_FALSE(core.active.load());
}

TEST_F(TimerCoreTest, SetSettingRoundsIntegersAndClampsToTheRange)
{
    struct Case {
        int index;
        double value;
        double stored;
    };
    // Integer settings round to nearest (Currency 2.5 gives 3, 2.49 gives 2) and then clamp (Idle
    // 0 gives 1, 61 gives 60); Rate keeps 12.345, so it is not rounded, but 5000 is clamped to
    // 1000.
    const Case cases[] = {
        {Currency, 2.5, 3},  {Currency, 2.49, 2},    {Currency, -1.5, 0}, {Idle, 0, 1},
        {Idle, 61, 60},      {Rate, 12.345, 12.345}, {Rate, 5000, 1000},  {Rate, -0.5, 0},
        {Running, 0.5, 1},   {BudgetMoney, 2e6, 1e6}, {DateFormat, 1.4999, 1},
    };
    for (const Case& c : cases) {
        core.SetSetting(c.index, c.value);
        EXPECT_EQ(core.GetSetting(c.index), c.stored) << SettingsTable[c.index].key << " " << c.value;
    }
    // SetSetting is expected to leave changed false, even though it raises the revision in the
    // first test.
    EXPECT_FALSE(core.changed);
}

TEST_F(TimerCoreTest, BadIndexesAndNonFiniteValuesChangeNothing)
{
    core.SetSetting(Rate, 70);
    // NaN and both infinities are dropped, so Rate keeps the 70 set before.
    for (double value : {double(NAN), double(INFINITY), -double(INFINITY)})
        core.SetSetting(Rate, value);
    // Indexes outside the table are ignored on write, and reads and SettingMax then give 0 instead
    // of failing.
    core.SetSetting(12, 1);
    core.SetSetting(-1, 1);
    EXPECT_EQ(core.GetSetting(Rate), 70);
    EXPECT_EQ(core.GetSetting(12), 0);
    EXPECT_EQ(core.GetSetting(-1), 0);
    EXPECT_EQ(TimerCore::SettingMin(Idle), 1);
    EXPECT_EQ(TimerCore::SettingMax(BudgetMoney), 1e6);
    EXPECT_EQ(TimerCore::SettingMax(12), 0);
}

TEST_F(TimerCoreTest, TypedValuesTakeACommaOrAPointAndAreClamped)
{
    struct Case {
        int index;
        const char* text;
        double stored;  // the setting starts at 7 for every case
    };
    // Either a comma or a point is the decimal mark, outer spaces are trimmed, and a lone leading
    // or trailing mark still parses (",5" gives 0.5, "5," gives 5); a sign is accepted and then
    // clamped, and Idle "12,5" rounds to 13. Grouping, a second mark, an inner space, exponents,
    // inf, nan, hex, trailing text or a trailing sign leave the value untouched.
    const Case cases[] = {
        {Rate, "12,5", 12.5},       {Rate, "12.5", 12.5},      {Rate, " 85 ", 85},
        {Rate, ",5", 0.5},          {Rate, "5,", 5},           {Rate, "2500", 1000},
        {Rate, "-3", 0},            {Rate, "+40", 40},         {BudgetMoney, "1500,75", 1500.75},
        {BudgetHours, "0,25", 0.25}, {Idle, "0", 1},            {Idle, "12,5", 13},
        {Currency, "2", 2},         {Rate, "", 7},             {Rate, "abc", 7},
        {Rate, "1.000,50", 7},      {Rate, "1,5,0", 7},        {Rate, "12 5", 7},
        {Rate, "1e3", 7},           {Rate, "inf", 7},          {Rate, "nan", 7},
        {Rate, "50 \xe2\x82\xac", 7}, {Rate, "-", 7},           {Rate, ".", 7},
        {Rate, "0x10", 7},          {Rate, "5-", 7},
    };
    for (const Case& c : cases) {
        // Resetting to 7 first makes an ignored text show up as 7 in the check.
        core.SetSetting(c.index, 7);
        core.SetSettingText(c.index, c.text);
        EXPECT_EQ(core.GetSetting(c.index), c.stored) << SettingsTable[c.index].key << " '" << c.text << "'";
    }
    core.SetSettingText(12, "1");  // a bad index changes nothing either
    EXPECT_EQ(core.GetSetting(12), 0);
}

TEST_F(TimerCoreTest, IdleSecondsNeverBelowAMinute)
{
    // Setting Idle to 1 brings IdleSeconds down to 60, no lower.
    EXPECT_EQ(core.IdleSeconds(), 300);
    core.SetSetting(Idle, 1);
    EXPECT_EQ(core.IdleSeconds(), 60);
}

// Sets or unsets an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is saved before anything changes, and a null value unsets the variable; name_
    // keeps the caller's pointer, so that string must outlive the object.
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    // Left empty when the variable was unset at construction, so the destructor unsets it again
    // instead of restoring a value.
    std::optional<std::string> old_;
};

TEST(TimerCoreUserTest, UserNameComesFromUserThenUsernameElseMe)
{
    struct Case {
        const char* user;
        const char* username;
        const char* expected;
    };
    // USER wins over USERNAME, an empty USER counts as unset, both empty or missing give "Me", and
    // spaces are kept, not trimmed.
    const Case cases[] = {
        {"ann", "bob", "ann"},      {nullptr, "bob", "bob"}, {"", nullptr, "Me"},
        {"", "", "Me"},             {" ann ", nullptr, " ann "},
    };
    for (const Case& c : cases) {
        // Both guards are destroyed at the end of each iteration, in reverse order, so each case
        // starts from the environment the test found.
        ScopedEnv user("USER", c.user);
        ScopedEnv username("USERNAME", c.username);
        // A core built without a clock reads the user name from the environment when it is
        // constructed.
        EXPECT_EQ(TimerCore(true).userName, c.expected);
    }
}

TEST_F(TimerCoreTest, ProjectNameIsTrimmedAndStopsTheDetection)
{
    // A value other than -1 lets the test see SetProjectName reset the probe.
    core.lastNameProbe = 55;
    // Surrounding white space and asterisks are stripped, and a non-empty name sets customName and
    // changed.
    core.SetProjectName("  *My Song*\t");
    EXPECT_EQ(core.GetProjectName(), "My Song");
    EXPECT_TRUE(core.customName);
    EXPECT_TRUE(core.changed);
    EXPECT_EQ(core.lastNameProbe, -1);
    // A name of only spaces and asterisks becomes empty and clears customName again.
    core.SetProjectName(" ** ");
    EXPECT_EQ(core.GetProjectName(), "");
    EXPECT_FALSE(core.customName);
}

TEST_F(TimerCoreTest, NameLockIsClearedOnRequest)
{
    core.nameLocked = true;
    EXPECT_TRUE(core.IsNameLocked());
    core.ClearNameLock();
    EXPECT_FALSE(core.IsNameLocked());
}

TEST_F(TimerCoreTest, CommentEditChangesTheRowItNames)
{
    // This fake system time is expected as the edited entry's modified stamp.
    clock.system = 1234;
    core.workLog.entries = {{"a", "Ann", 1, 2, "old", false, 0}, {"a", "Ann", 3, 4, "other", false, 0}};
    const WorkLogEntry first = core.workLog.entries[0];
    // Column 5 writes the note exactly as given, with inner tabs and outer spaces kept; both rows
    // share the same first field, yet only the row equal to first changes.
    core.SetEntryText(first, 5, "  new\tnote ");
    EXPECT_EQ(core.workLog.entries[0].note, "  new\tnote ");
    EXPECT_EQ(core.workLog.entries[0].modified, 1234);
    EXPECT_EQ(core.workLog.entries[1].note, "other");
    EXPECT_TRUE(core.changed);

    // changed is cleared so the rejected calls below can be seen to leave it false.
    core.changed = false;
    WorkLogEntry missing = first;
    missing.id = "missing";
    WorkLogEntry noId = first;
    noId.id.clear();
    core.SetEntryText(missing, 5, "x");
    core.SetEntryText(noId, 5, "x");
    // Columns 0 and 4 are rejected here, just like an unknown or empty id.
    core.SetEntryText(first, 0, "x");
    core.SetEntryText(first, 4, "x");
    EXPECT_FALSE(core.changed);
    EXPECT_EQ(core.workLog.entries[0].note, "  new\tnote ");
}

TEST_F(TimerCoreTest, UnlinkTeamKeepsTheLog)
{
    core.teamPath = "/share/T.korvane";
    core.teamStatus = StatusLine("Synced %s", "12:00");
    core.workLog.entries = {{"a", "Ann", 1, 2, "", false, 0}};
    // Unlinking clears the path and team status, keeps every entry, and sets a fixed status
    // message.
    core.UnlinkTeam();
    EXPECT_EQ(core.teamPath, "");
    EXPECT_TRUE(core.teamStatus.Empty());
    EXPECT_EQ(core.workLog.entries.size(), 1u);
    EXPECT_STREQ(core.statusMessage, "UNLINKED - THE LOG STAYS AS IT IS");
}

TEST_F(TimerCoreTest, ClearLogoEmptiesPictureAndPath)
{
    core.logoPath = "/a/logo.png";
    core.logo.width = 1;
    core.logo.height = 1;
    core.logo.rgb = {1, 2, 3};
    // ClearLogo empties the path, both dimensions and the pixel data.
    core.ClearLogo();
    EXPECT_EQ(core.logoPath, "");
    EXPECT_EQ(core.logo.width, 0);
    EXPECT_EQ(core.logo.height, 0);
    EXPECT_TRUE(core.logo.rgb.empty());
}

TEST_F(TimerCoreTest, ZoomIsStoredAsGiven)
{
    // 7.5 comes back unchanged, so SetZoom applies no clamping at this value.
    core.SetZoom(7.5);
    EXPECT_EQ(core.GetZoom(), 7.5);
}

}  // namespace
}  // namespace korvane
