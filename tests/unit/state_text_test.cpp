/*
 * Checks the text form of a timer's saved state. WriteStateText turns a TimerCore into a header
 * line followed by key=value lines, and ReadStateText applies such a text back onto a core.
 * EscapeStateValue and UnescapeStateValue keep line breaks, backslashes, quotes, NUL and bytes
 * outside UTF-8 from standing raw in a value. Most tests use the fixture's core, which runs on a
 * FakeClock with AutoName at 0, and either look at the written text through StateValue or feed
 * lines after the header through Restore. Round-trip tests read into a second core built with
 * false as its first argument, so its fields can be read without locks.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "address_space_limit.h"
#include "comma_locale.h"
#include "core/instance_registry.h"
#include "core/state_text.h"
#include "core/timer_core.h"
#include "core_test_support.h"

namespace korvane {
namespace {

using testing::FakeClock;

// The value of `key` in a state text, or "<none>".
std::string StateValue(const std::string& text, const std::string& key)
{
    // The key must follow a line break, so it matches only at the start of a line: "\nname=" never
    // matches inside "\ncustomname=". The header line has no break before it and is never matched.
    const std::string prefix = "\n" + key + "=";
    const std::size_t at = text.find(prefix);
    if (at == std::string::npos)
        return "<none>";
    const std::size_t begin = at + prefix.size();
    // For a value on the last line with no break after it, find yields npos, and substr then takes
    // the rest of the text.
    return text.substr(begin, text.find('\n', begin) - begin);
}

class StateTextTest : public ::testing::Test {
protected:
    StateTextTest() { core.SetSetting(AutoName, 0); }

    // Applies the header and the given lines.
    void Restore(const std::string& lines) { ReadStateText(core, "KORVANE-STATE=1\n" + lines); }

    // The clock comes first because members are built in declaration order and core is built from
    // clock.
    FakeClock clock;
    TimerCore core{true, clock};
};

TEST(StateValueEscapeTest, EscapesBackslashLfAndCrButNotTab)
{
    // Only backslash, LF and CR are escaped, as two characters each; the tab stays raw.
    EXPECT_EQ(EscapeStateValue("a\\b\nc\rd\te"), "a\\\\b\\nc\\rd\te");
    struct Case {
        std::string escaped;
        std::string plain;
    };
    // A lone trailing backslash reads as itself. An unknown escape such as "\\t" drops the
    // backslash and gives "t".
    for (const Case& c : {Case{"a\\\\b", "a\\b"}, Case{"x\\", "x\\"}, Case{"\\t", "t"},
                          Case{"\\n\\r", "\n\r"}})
        EXPECT_EQ(UnescapeStateValue(c.escaped), c.plain) << c.escaped;
}

// The framework's CLAP and VST3 writers turn 0xFF into their separator and
// their readers stop at 0xFE; a state saved by the LV2 deliverable may hold
// both raw, and reads as before.
TEST(StateValueEscapeTest, Bytes0xFEAnd0xFFNeverStandRawAndEarlierStatesReadAsBefore)
{
    // Each 0xFE or 0xFF byte becomes four characters with lowercase hex.
    EXPECT_EQ(EscapeStateValue("\xfe\xffx\xfe"), "\\xfe\\xffx\\xfe");
    struct Case {
        std::string escaped;
        std::string plain;
    };
    // Raw bytes from earlier states pass through unchanged. "\\\\xfe" is an escaped backslash
    // followed by plain "xfe". An uppercase or single hex digit is no escape, so only the
    // backslash drops. Exactly two digits are read, so "\\xfee" leaves a trailing "e".
    for (const Case& c : {Case{"\\xfe\\xff", "\xfe\xff"}, Case{"raw \xfe\xff", "raw \xfe\xff"},
                          Case{"\\\\xfe", "\\xfe"}, Case{"\\xfE", "xfE"}, Case{"\\xf", "xf"},
                          Case{"\\x", "x"}, Case{"\\xfee", "\xfe" "e"}})
        EXPECT_EQ(UnescapeStateValue(c.escaped), c.plain) << c.escaped;
}

TEST_F(StateTextTest, WritesTheLinesInOrderWithNumbersAsPercentG17)
{
    // With %.17g, 0.1 is written as 0.10000000000000001, which is enough digits to read back the
    // same double.
    core.SetSetting(Rate, 0.1);
    core.baseSeconds = 3600;
    core.zoom = 1.25;
    const std::string text = WriteStateText(core);
    // Everything before the log line is compared at once, so the key order is fixed as well as the
    // values.
    EXPECT_EQ(text.substr(0, text.find("\nlog=")),
              "KORVANE-STATE=1\nrunning=0\ntransport=0\naudio=0\nrate=0.10000000000000001\n"
              "currency=0\nidle=5\nautoname=0\nbudgethours=0\ndateformat=0\ncountdown=0\n"
              "budgetunit=0\nbudgetmoney=0\nbase=3600\nname=\ncustomname=0\nearnings=0\nuser=" +
                  core.userName + "\nteam=\nlogo=\nzoom=1.25");
    // An empty log is still written as its header plus one escaped line break; the tab inside it
    // stays raw.
    EXPECT_EQ(StateValue(text, "log"), "KORVANE-LOG\t1\\n");
    // No album path and no link id: an empty value, and still the last line.
    EXPECT_EQ(text.substr(text.size() - 8), "\nalbum=\n");
}

TEST_F(StateTextTest, WritesNumbersWithAPointWhateverTheLocale)
{
    if (!testing::UseCommaLocale())
        GTEST_SKIP() << "no locale with a decimal comma";
    core.SetSetting(Rate, 12.5);
    // The field order is id, user, start, end, note, deleted, modified. In the text, times carry
    // three decimals and the deleted flag is written before the modified stamp.
    core.workLog.entries.push_back({"i-1", "Ann", 10.25, 20.5, "", false, 30});
    const std::string text = WriteStateText(core);
    // The C locale is restored before any check, so a failing ASSERT, which returns early, cannot
    // leave the comma locale in place for later tests.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(StateValue(text, "rate"), "12.5");
    EXPECT_NE(StateValue(text, "log").find("\t10.250\t20.500\t0\t30.000\t"), std::string::npos);
}

TEST_F(StateTextTest, ReadsNumbersWithAPointWhateverTheLocale)
{
    if (!testing::UseCommaLocale())
        GTEST_SKIP() << "no locale with a decimal comma";
    // The log fields appear in file order: E, id, user, start, end, deleted, modified, then an
    // empty note.
    Restore("rate=12.5\nbase=0.25\nlog=E\ti\tu\t1.5\t2.75\t0\t3\t\n");
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_DOUBLE_EQ(core.settings[Rate], 12.5);
    EXPECT_DOUBLE_EQ(core.baseSeconds, 0.25);
    ASSERT_EQ(core.workLog.entries.size(), 1u);
    EXPECT_DOUBLE_EQ(core.workLog.entries[0].end, 2.75);
}

TEST_F(StateTextTest, RoundTripRestoresTheWholeRecordWithTheTimerOff)
{
    // With every setting at its maximum, the top of each range is covered; Running is among them
    // and reads back as 0.
    for (int i = 0; i < SettingCount; ++i)
        core.SetSetting(i, SettingsTable[i].maximum);
    core.SetSetting(Rate, 12.345);
    core.baseSeconds = 0.1;
    // The backslash, LF and CR in the name each go through their own escape.
    core.projectName = "Mix \\ master\nline2\r";
    core.customName = true;
    core.userName = "Zoë\tK";
    core.teamPath = "/share/Team.korvane";
    core.zoom = 1.5;
    // The log keeps three decimals, so this start reads back as ...000.123 (checked below).
    core.workLog.entries.push_back({"i-1", "Ann", 1700000000.1234, 1700000060.5, "a\tb\\c\nd", true, 1700000061});
    core.workLog.entries.push_back({"i-2", "Bob", 1700000100, 1700000200, "", false, 1700000200});
    core.albumLink.albumPath = "/share/Album.xlsx";
    core.albumLink.linkId = "0123456789abcdef";
    core.albumLink.songTitle = "Song\\1";
    core.albumLink.songs.push_back({"0123456789abcdef", "Song 1", 5, 60, 7, "KORVANE-LOG\t1\n"});
    const std::string text = WriteStateText(core);

    // Not live: a live core's album writer would take the restored song at
    // once, while this test reads the fields without the locks.
    FakeClock otherClock;
    TimerCore restored(false, otherClock);
    ReadStateText(restored, text);
    for (int i = 0; i < SettingCount; ++i)
        EXPECT_EQ(restored.settings[i], i == Running ? 0 : core.settings[i]) << SettingsTable[i].key;
    EXPECT_EQ(restored.baseSeconds, 0.1);
    EXPECT_EQ(restored.projectName, core.projectName);
    EXPECT_TRUE(restored.customName);
    // The money budget (budgetunit at its maximum) locks the name again.
    EXPECT_TRUE(restored.nameLocked);
    EXPECT_EQ(restored.userName, core.userName);
    EXPECT_EQ(restored.teamPath, core.teamPath);
    EXPECT_EQ(restored.zoom, 1.5);
    ASSERT_EQ(restored.workLog.entries.size(), 2u);
    EXPECT_DOUBLE_EQ(restored.workLog.entries[0].start, 1700000000.123);
    EXPECT_EQ(restored.workLog.entries[0].note, "a\tb\\c\nd");
    EXPECT_TRUE(restored.workLog.entries[0].deleted);
    EXPECT_EQ(restored.albumLink.albumPath, "/share/Album.xlsx");
    EXPECT_EQ(restored.albumLink.linkId, "0123456789abcdef");
    EXPECT_EQ(restored.albumLink.songTitle, "Song\\1");
    ASSERT_EQ(restored.albumLink.songs.size(), 1u);
    EXPECT_EQ(restored.albumLink.songs[0].extra, 7);
    EXPECT_EQ(restored.albumLink.songs[0].log, "KORVANE-LOG\t1\n");
    EXPECT_TRUE(restored.changed);
    EXPECT_EQ(restored.albumWriteStamp, -1);
    // Writing the restored core gives the same text except for one line: "running=1", nine
    // characters, becomes "running=0".
    EXPECT_EQ(WriteStateText(restored), [&] {
        std::string expected = text;
        expected.replace(expected.find("running=1"), 9, "running=0");
        return expected;
    }());
}

// Whatever reached the model, a NUL never reaches the state: the framework
// would end the saved state there, losing every later line.
TEST_F(StateTextTest, NoNulIsWrittenAndEveryLineAfterOneSurvives)
{
    using namespace std::string_literals;
    // The s suffix keeps the NUL inside the string, where a plain literal would end at it.
    core.projectName = "Mix\0A"s;
    core.workLog.entries.push_back({"i-1", "A\0nn"s, 1700000000, 1700000060, "take\0 1"s, false, 1700000060});
    core.workLog.entries.push_back({"i-2", "Bob", 1700000100, 1700000200, "", false, 1700000200});
    core.albumLink.albumPath = "/share/Album.xlsx";
    core.albumLink.linkId = "0123456789abcdef";
    core.albumLink.songs.push_back({"0123456789abcdef", "So\0ng"s, 5, 60, 7, "KORVANE-LOG\t1\n"});
    const std::string text = WriteStateText(core);
    // NUL bytes are dropped, not escaped: "Mix\0A" comes back as "MixA".
    EXPECT_EQ(text.find('\0'), std::string::npos);

    FakeClock otherClock;
    TimerCore restored(false, otherClock);
    // Passing the text as a C string carries the whole state only because the written text holds
    // no NUL.
    ReadStateText(restored, text.c_str());
    EXPECT_EQ(restored.projectName, "MixA");
    ASSERT_EQ(restored.workLog.entries.size(), 2u);
    EXPECT_EQ(restored.workLog.entries[0].user, "Ann");
    EXPECT_EQ(restored.workLog.entries[0].note, "take 1");
    EXPECT_EQ(restored.albumLink.linkId, "0123456789abcdef");
    ASSERT_EQ(restored.albumLink.songs.size(), 1u);
    EXPECT_EQ(restored.albumLink.songs[0].title, "Song");

    // A user name of NUL bytes alone is no name: the one from the
    // environment stays, and the state reads back the same on a second round.
    TimerCore nameless(false, otherClock);
    const std::string userName = nameless.userName;
    // The s suffix lets both NULs reach the reader. Once they are dropped, the user value is
    // empty, and an empty user keeps the current name.
    ReadStateText(nameless, "KORVANE-STATE=1\nuser=\0\0\n"s);
    EXPECT_EQ(nameless.userName, userName);
}

// LV2 hosts' Turtle reader refuses a state with a byte outside UTF-8 and
// misreads a quote before a backslash: neither stands raw in a state value,
// well-formed UTF-8 does, and every form comes back as it was.
TEST(StateValueEscapeTest, QuotesAndBytesOutsideUtf8AreWrittenAsHexAndReadBack)
{
    struct Case {
        std::string plain;
        std::string escaped;
    };
    for (const Case& c : {
             // A quote becomes \x22. Well-formed multibyte sequences stay raw. Each byte of an
             // invalid sequence is escaped on its own.
             Case{"Recorded \"take 3\"\n", "Recorded \\x22take 3\\x22\\n"},
             Case{"\"\\\xc3\xa9", "\\x22\\\\\xc3\xa9"},
             Case{"caf\xe9 J\xf6rg", "caf\\xe9 J\\xf6rg"},
             Case{"\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5\xf4\x8f\xbf\xbf", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5\xf4\x8f\xbf\xbf"},
             // Cut short, overlong, a surrogate, above U+10FFFF, a lone
             // continuation byte.
             Case{"a\xc3", "a\\xc3"},
             Case{"\xc0\xaf\xe0\x80\xaf", "\\xc0\\xaf\\xe0\\x80\\xaf"},
             Case{"\xed\xa0\x80", "\\xed\\xa0\\x80"},
             Case{"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
             Case{"\x80\xbf", "\\x80\\xbf"},
             Case{"\xe2\x82", "\\xe2\\x82"},
             Case{"\\x22", "\\\\x22"},
         }) {
        // Each case is checked both ways: writing gives the escaped form, and reading that form
        // gives the plain text back.
        EXPECT_EQ(EscapeStateValue(c.plain), c.escaped) << c.escaped;
        EXPECT_EQ(UnescapeStateValue(c.escaped), c.plain) << c.escaped;
    }
    // Raw bytes and quotes that earlier writers left read as before; an
    // uppercase or single digit is no escape.
    for (const Case& c : {Case{"\"\xe9\"", "\"\xe9\""}, Case{"xA0", "\\xA0"}, Case{"x2", "\\x2"},
                          Case{"x2g", "\\x2g"}, Case{"\xe9", "\\xe9"}})
        EXPECT_EQ(UnescapeStateValue(c.escaped), c.plain) << c.escaped;
}

// Latin-1 window titles, team notes and paths bring 0xFE and 0xFF into every
// text of the state; each comes back, and no raw one is written.
TEST_F(StateTextTest, Bytes0xFEAnd0xFFSurviveEveryTextValue)
{
    // The raw bytes are followed by the literal text backslash-x-f-f, so a real byte and a
    // look-alike escape must both survive.
    const std::string bytes = "\xfe\xff\\xff";
    core.projectName = "Caf" + bytes;
    core.userName = "J" + bytes;
    core.teamPath = "/tmp/t" + bytes;
    core.logoPath = "/tmp/l" + bytes;
    core.workLog.entries.push_back({"i-1", "Ann" + bytes, 1700000000, 1700000060, "y\xff" "es", false, 1700000060});
    core.albumLink.albumPath = "/share/A" + bytes + ".xlsx";
    core.albumLink.linkId = "0123456789abcdef";
    core.albumLink.songs.push_back({"0123456789abcdef", "S" + bytes, 5, 60, 7, "KORVANE-LOG\t1\n"});
    const std::string text = WriteStateText(core);
    // find_first_of matches either byte anywhere in the text.
    EXPECT_EQ(text.find_first_of("\xfe\xff"), std::string::npos) << text;

    FakeClock otherClock;
    TimerCore restored(false, otherClock);
    ReadStateText(restored, text);
    EXPECT_EQ(restored.projectName, core.projectName);
    EXPECT_EQ(restored.userName, core.userName);
    EXPECT_EQ(restored.teamPath, core.teamPath);
    EXPECT_EQ(restored.logoPath, core.logoPath);
    ASSERT_EQ(restored.workLog.entries.size(), 1u);
    EXPECT_EQ(restored.workLog.entries[0].user, core.workLog.entries[0].user);
    EXPECT_EQ(restored.workLog.entries[0].note, "y\xff" "es");
    EXPECT_EQ(restored.albumLink.albumPath, core.albumLink.albumPath);
    ASSERT_EQ(restored.albumLink.songs.size(), 1u);
    EXPECT_EQ(restored.albumLink.songs[0].title, core.albumLink.songs[0].title);
    // From the name line to the end, the rewritten text matches the first one byte for byte.
    EXPECT_EQ(WriteStateText(restored).substr(text.find("\nname=")), text.substr(text.find("\nname=")));
}

// A log made of nothing but line breaks holds no entry; reading it must not
// ask for memory as if each break began one.
TEST_F(StateTextTest, ALogOfLineBreaksRestoresEmptyWithinTwoGigabytes)
{
    // Each "\\n" is an escaped break inside the log value. The 16 Mi of them take 32 MiB of text
    // and unescape to 16 Mi empty lines.
    std::string text = "KORVANE-STATE=1\nlog=KORVANE-LOG\t1";
    for (int i = 0; i < 16 * 1024 * 1024; ++i)
        text += "\\n";
    text += "\nname=After\n";
    // This entry shows that the empty log replaces the log rather than adding to it.
    core.workLog.entries.push_back({"i-1", "Ann", 1700000000, 1700000060, "", false, 1700000060});

    // The limit is set after the text is built, so only the read runs under the two-gigabyte cap.
    testing::AddressSpaceLimit limit(testing::kTwoGigabytes);
    if (!limit.Applied())
        GTEST_SKIP() << "no address-space limit under a sanitizer";
    ReadStateText(core, text);
    EXPECT_TRUE(core.workLog.entries.empty());
    // The name line after the huge log is still read.
    EXPECT_EQ(core.projectName, "After");
}

TEST_F(StateTextTest, IgnoresAValueWithoutTheHeader)
{
    core.SetSetting(Running, 1);
    core.projectName = "kept";
    // None of these begins with the exact header "KORVANE-STATE=": an empty text, one missing "=",
    // a lowercase one and one with another first line. None of them changes the core or sets
    // changed.
    for (const char* text : {"", "KORVANE-STATE", "korvane-state=1\nname=x", "<xml/>\nname=x"})
        ReadStateText(core, text);
    EXPECT_EQ(core.settings[Running], 1);
    EXPECT_EQ(core.projectName, "kept");
    EXPECT_FALSE(core.changed);
}

TEST_F(StateTextTest, AcceptsAnyVersionAndSkipsUnknownLines)
{
    // Any version number is accepted. A line without "=", an uppercase key and a later header line
    // are all skipped as unknown keys.
    ReadStateText(core, "KORVANE-STATE=7\nno equals sign\nRATE=3\nrate=80\nKORVANE-STATE=9");
    EXPECT_EQ(core.settings[Rate], 80);
    EXPECT_TRUE(core.changed);
}

TEST_F(StateTextTest, ClampsSettingsAndSkipsNonFiniteOnes)
{
    struct Case {
        const char* line;
        int setting;
        double expected;
    };
    // Out-of-range values clamp: Rate to 0..1000, Idle to at least 1. Currency rounds to the
    // nearest whole number. NaN, infinity and 1e999, which overflows, keep Rate at 50. An empty
    // value reads as 0. Leading space and trailing text around a number are ignored.
    const Case cases[] = {
        {"rate=-5", Rate, 0},           {"idle=0", Idle, 1},
        {"currency=2.5", Currency, 3},  {"currency=2.49", Currency, 2},
        {"rate=5000", Rate, 1000},      {"rate=nan", Rate, 50},
        {"rate=inf", Rate, 50},         {"rate=", Rate, 0},
        {"rate= 12.5kg", Rate, 12.5},   {"dateformat=1e0", DateFormat, 1},
        {"rate=1e999", Rate, 50},
    };
    for (const Case& c : cases) {
        // A fresh core per case means each starts from the defaults, not from the previous case.
        FakeClock fresh;
        TimerCore restored(true, fresh);
        ReadStateText(restored, std::string("KORVANE-STATE=1\n") + c.line);
        EXPECT_EQ(restored.settings[c.setting], c.expected) << c.line;
    }
}

TEST_F(StateTextTest, AppliesTheRulesOfEachKey)
{
    struct Case {
        const char* lines;
        double base;
        double zoom;
        bool customName;
    };
    // A negative or non-finite base becomes 0. A zoom of 0.4 or 3.5 becomes 0, while 0.5 and 3
    // stand. customname is true for any nonzero number, NaN included, and false for 0.0 or text.
    const Case cases[] = {
        {"base=-4\nzoom=0.4\ncustomname=0.0", 0, 0, false},
        {"base=nan\nzoom=3.5\ncustomname=nan", 0, 0, true},
        {"base=12\nzoom=3\ncustomname=1", 12, 3, true},
        {"base=1e999\nzoom=0.5\ncustomname=x", 0, 0.5, false},
    };
    for (const Case& c : cases) {
        // The values are reset before each case; the expected zeros show that a rejected base or
        // zoom becomes 0 rather than keeping 99 or 1.
        core.baseSeconds = 99;
        core.zoom = 1;
        Restore(c.lines);
        EXPECT_EQ(core.baseSeconds, c.base) << c.lines;
        EXPECT_EQ(core.zoom, c.zoom) << c.lines;
        EXPECT_EQ(core.customName, c.customName) << c.lines;
    }
}

TEST_F(StateTextTest, NameLockFollowsTheRestoredBudgetUnitNotTheStoredFlag)
{
    struct Case {
        const char* lines;
        bool locked;
    };
    // The cases share the fixture core, so a budgetunit that is rejected (NaN) or left out keeps
    // the previous one; 0.4 rounds to 0 and unlocks.
    const Case cases[] = {
        {"earnings=1\nbudgetunit=0", false},
        {"earnings=0\nbudgetunit=1", true},
        {"earnings=1", true},  // the budget unit set by the previous case stays
        {"budgetunit=nan", true},
        {"budgetunit=0.4", false},
    };
    for (const Case& c : cases) {
        Restore(c.lines);
        EXPECT_EQ(core.nameLocked, c.locked) << c.lines;
        // The written earnings value mirrors the lock, whatever the earnings line said.
        EXPECT_EQ(StateValue(WriteStateText(core), "earnings"), c.locked ? "1" : "0") << c.lines;
    }
}

TEST_F(StateTextTest, EmptyNameClearsButEmptyUserKeeps)
{
    core.projectName = "old";
    core.userName = "Ann";
    // An empty name clears the project name. An empty user keeps the current one. An empty team
    // path is accepted.
    Restore("name=\nuser=\nteam=");
    EXPECT_EQ(core.projectName, "");
    EXPECT_EQ(core.userName, "Ann");
    // The first value unescapes to a\b. The later line wins, and its trailing lone backslash
    // stays.
    Restore("user=a\\\\b\nuser=Bob\\");
    EXPECT_EQ(core.userName, "Bob\\");  // the last of repeated keys wins
}

TEST_F(StateTextTest, CrLfTextsKeepTheCrInTextValues)
{
    // A header ending in CRLF still counts. Numbers ignore the CR after them, while text values
    // keep it.
    ReadStateText(core, "KORVANE-STATE=1\r\nrate=70\r\nname=Song\r\nuser=Ann\r\n");
    EXPECT_EQ(core.settings[Rate], 70);
    EXPECT_EQ(core.projectName, "Song\r");
    EXPECT_EQ(core.userName, "Ann\r");
}

TEST_F(StateTextTest, LogAndAlbumLinesAreOptional)
{
    core.workLog.entries.push_back({"i-1", "Ann", 1, 2, "", false, 2});
    core.workLog.currentEntryId = "i-1";
    core.albumLink.linkId = "0123456789abcdef";
    // Without a log line, the log and its current entry stay. Without an album line, the link id
    // is still cleared.
    Restore("rate=60");
    EXPECT_EQ(core.workLog.entries.size(), 1u);
    EXPECT_EQ(core.workLog.currentEntryId, "i-1");
    EXPECT_EQ(core.albumLink.linkId, "");

    // An empty log value clears the entries and the current entry id.
    Restore("log=\nalbum=");
    EXPECT_TRUE(core.workLog.entries.empty());
    EXPECT_TRUE(core.workLog.currentEntryId.empty());
}

TEST_F(StateTextTest, UnreadableLogoKeepsItsPath)
{
    // The logo fields are filled in first, so the test can see the failed read clear them.
    core.logo.width = 2;
    core.logo.height = 1;
    core.logo.rgb.assign(6, 0);
    Restore("logo=/nonexistent/logo.png");
    EXPECT_EQ(core.logoPath, "/nonexistent/logo.png");
    EXPECT_EQ(core.logo.width, 0);
    EXPECT_TRUE(core.logo.rgb.empty());
    EXPECT_NE(WriteStateText(core).find("\nlogo=/nonexistent/logo.png\n"), std::string::npos);
}

TEST_F(StateTextTest, LogoPathThatIsNoRegularFileIsKeptButNotRead)
{
    // An endless device would hold the host's restore, and the core mutex, forever.
    Restore("logo=/dev/zero");
    // A path that is no regular file is still kept, and the image stays empty.
    EXPECT_EQ(core.logoPath, "/dev/zero");
    EXPECT_EQ(core.logo.width, 0);
}

TEST_F(StateTextTest, RestoreWhileCountingNeitherRelogsTheSegmentNorKeepsRunning)
{
    // Counting starts at the first Tick; ten more ticks, 0.1 s apart, make 1.0 s pending.
    SetActive(core, true);
    core.SetSetting(Running, 1);
    core.Tick();
    for (int i = 0; i < 10; ++i) {
        clock.Advance(0.1);
        core.Tick();
    }
    ASSERT_NEAR(core.pendingSeconds, 1.0, 1e-9);

    // This 0.05 s is never ticked before the core reads back its own state while counting.
    clock.Advance(0.05);
    ReadStateText(core, WriteStateText(core));
    EXPECT_EQ(core.pendingSeconds, 0);
    EXPECT_EQ(core.settings[Running], 0);
    EXPECT_EQ(core.workLog.entries.size(), 1u);

    clock.Advance(0.05);
    core.Tick();
    // The 0.05 s pending now comes only from the advance after the restore.
    EXPECT_EQ(core.counterState, 0);
    // Only the time since the restore is handed over, in a new entry.
    EXPECT_NEAR(core.pendingSeconds, 0.05, 1e-9);
    ASSERT_EQ(core.workLog.entries.size(), 2u);
    EXPECT_NEAR(core.LoggedTotal(), 1.05, 1e-3);
}

}  // namespace
}  // namespace korvane
