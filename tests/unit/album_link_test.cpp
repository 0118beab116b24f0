/*
 * Tests the album text format, the album link text, natural title order, link ids, and two album
 * operations on a core. WriteAlbum and ReadAlbum are checked as a round trip, along with the
 * header the reader needs, the rows it skips and how it merges rows that share an id. An AlbumLink
 * fixture covers WriteAlbumLink and ReadAlbumLink, including the state ReadAlbumLink clears. A
 * TimerCore on a FakeClock starts fully linked, so UnlinkAlbum and SetSongTitle can be seen
 * resetting that state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/album/album_link.h"
#include "core/natural_order.h"
#include "core/timer_core.h"
#include "core_test_support.h"

namespace korvane {
namespace {

// True only for exactly 16 characters, each a lower-case hex digit, so upper case or a shorter id
// fails.
bool IsLinkId(const std::string& id)
{
    return id.size() == 16 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(AlbumTextTest, WritesRowsAndReadsThemBack)
{
    // The first song's title and log hold tabs and newlines, so the writer's escaping is
    // exercised; the second song holds zeros and an empty log.
    const std::vector<AlbumSong> songs = {
        {"id1", "Intro\tA", 5.5, 60, -1, "KORVANE-LOG\t1\nE\tx\tu\t1\t2\t0\t3\t\n"},
        {"id2", "Outro", 7, 0, 0, ""},
    };
    const std::string text = WriteAlbum(songs);
    // The header is 16 bytes, so searching for a newline from index 17 finds the end of the first
    // row; the cut keeps the header and one row, with numbers at three decimals and tabs and
    // newlines escaped.
    EXPECT_EQ(text.substr(0, text.find('\n', 17) + 1),
              "KORVANE-ALBUM 1\nS\tid1\tIntro\\tA\t5.500\t60.000\t-1.000\t"
              "KORVANE-LOG\\t1\\nE\\tx\\tu\\t1\\t2\\t0\\t3\\t\\n\n");
    const std::vector<AlbumSong> read = ReadAlbum(text);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].title, "Intro\tA");
    EXPECT_EQ(read[0].log, songs[0].log);
    EXPECT_EQ(read[0].extra, -1);
    EXPECT_EQ(read[1].id, "id2");
}

TEST(AlbumTextTest, ReaderNeedsItsHeaderButNotItsVersion)
{
    // A row of seven tab-separated fields ending in a newline.
    const std::string row = "S\tid\tt\t1\t2\t3\tlog\n";
    // Any version number after the header word reads, even with a CR before the newline; a header
    // without a number, or no header at all, yields nothing.
    EXPECT_EQ(ReadAlbum("KORVANE-ALBUM 2\r\n" + row).size(), 1u);
    EXPECT_EQ(ReadAlbum("KORVANE-ALBUM\n" + row).size(), 0u);
    EXPECT_EQ(ReadAlbum(row + row).size(), 0u);
    EXPECT_EQ(ReadAlbum("").size(), 0u);
}

TEST(AlbumTextTest, ReaderSkipsBadRows)
{
    // Each row differs from a good one in one way, and each alone makes the reader keep nothing.
    const char* rows[] = {
        "S\tid\tt\t1\t2\t3",           // six fields
        "s\tid\tt\t1\t2\t3\tlog",      // lower-case s
        "S\t\tt\t1\t2\t3\tlog",        // empty id
        "S\tid\tt\tnan\t2\t3\tlog",
        "S\tid\tt\t1\tinf\t3\tlog",
        "S\tid\tt\t1\t2\t-inf\tlog",
    };
    for (const char* row : rows)
        EXPECT_TRUE(ReadAlbum(std::string("KORVANE-ALBUM 1\n") + row).empty()) << row;
}

TEST(AlbumTextTest, RepeatedIdKeepsTheLaterChangeAtTheFirstPlace)
{
    // Both orders are tried, so the later stamp must win by value and not by its place in the
    // text.
    for (const char* order : {"5 7", "7 5"}) {
        const bool fiveFirst = order[0] == '5';
        const std::string a = "S\tsame\told\t5\t0\t0\t\n";
        const std::string b = "S\tsame\tnew\t7\t0\t0\t\n";
        const std::string other = "S\tother\tx\t1\t0\t0\t\n";
        const std::vector<AlbumSong> songs =
            ReadAlbum("KORVANE-ALBUM 1\n" + (fiveFirst ? a : b) + other + (fiveFirst ? b : a));
        ASSERT_EQ(songs.size(), 2u) << order;
        EXPECT_EQ(songs[0].title, "new") << order;
        EXPECT_EQ(songs[0].updated, 7) << order;
        EXPECT_EQ(songs[1].id, "other");
    }
    // Equal stamps keep the earlier row.
    const std::vector<AlbumSong> songs =
        ReadAlbum("KORVANE-ALBUM 1\nS\tid\tfirst\t5\t0\t0\t\nS\tid\tsecond\t5\t0\t0\t\n");
    ASSERT_EQ(songs.size(), 1u);
    EXPECT_EQ(songs[0].title, "first");
}

class AlbumLinkTest : public ::testing::Test {
protected:
    AlbumLink link;
};

TEST_F(AlbumLinkTest, EmptyLinkWritesNothing)
{
    EXPECT_EQ(WriteAlbumLink(link), "");
}

TEST_F(AlbumLinkTest, LinkIdWithoutPathKeepsIdAndTitleButNoSongs)
{
    link.linkId = "00000000000000ff";
    link.songTitle = "My\\Song";
    link.songs.push_back({"x", "X", 1, 0, 0, ""});
    const std::string text = WriteAlbumLink(link);
    EXPECT_EQ(text, "ALBUMLINK 1\n\n00000000000000ff\nMy\\\\Song\nKORVANE-ALBUM 1\nS\tx\tX\t1.000\t0.000\t0.000\t\n");

    // Status and ownSongValid are set first so the test can see ReadAlbumLink clear them.
    AlbumLink read;
    read.status = StatusLine("Saved %s", "12:00");
    read.ownSongValid = true;
    ReadAlbumLink(read, text);
    EXPECT_EQ(read.linkId, "00000000000000ff");
    EXPECT_EQ(read.songTitle, "My\\Song");
    // With an empty path line, the song rows in the text are not read.
    EXPECT_TRUE(read.songs.empty());
    EXPECT_TRUE(read.status.Empty());
    EXPECT_FALSE(read.ownSongValid);
}

TEST_F(AlbumLinkTest, ReadsPathIdTitleAndSongs)
{
    ReadAlbumLink(link, "ALBUMLINK 1\n/a/Album.xlsx\r\n0123456789abcdef\nTitle\nKORVANE-ALBUM 1\nS\tid\tt\t1\t2\t3\tlog");
    // Only the newline splits lines.
    EXPECT_EQ(link.albumPath, "/a/Album.xlsx\r");  // the CR stays part of the line
    EXPECT_EQ(link.linkId, "0123456789abcdef");
    EXPECT_EQ(link.songTitle, "Title");
    ASSERT_EQ(link.songs.size(), 1u);
}

TEST_F(AlbumLinkTest, OtherVersionOrForeignTextEmptiesEverything)
{
    // A wrong version, a header alone, empty text and a header ending in CR each reset path and id
    // to empty.
    for (const char* text : {"ALBUMLINK 2\n/a\nid\nt\n", "ALBUMLINK 1", "", "ALBUMLINK 1\r\n/a\nid\n"}) {
        link.albumPath = "/a";
        link.linkId = "0123456789abcdef";
        ReadAlbumLink(link, text);
        EXPECT_EQ(link.albumPath, "") << text;
        EXPECT_EQ(link.linkId, "") << text;
    }
}

TEST_F(AlbumLinkTest, EmptyIdLineGetsAFreshLinkIdEachRead)
{
    // A missing id line and an empty id line each produce a new valid id, and the two ids differ.
    ReadAlbumLink(link, "ALBUMLINK 1\n/a/b.xlsx\n");
    const std::string first = link.linkId;
    EXPECT_TRUE(IsLinkId(first)) << first;
    ReadAlbumLink(link, "ALBUMLINK 1\n/a/b.xlsx\n\n");
    EXPECT_TRUE(IsLinkId(link.linkId));
    EXPECT_NE(link.linkId, first);
}

TEST(NaturalLessTest, OrdersTitlesNaturally)
{
    struct Case {
        const char* a;
        const char* b;
        bool less;
        bool greater;
    };
    // less is NaturalLess(a, b) and greater is NaturalLess(b, a); both false means the titles are
    // equivalent. Digit runs compare by value, so leading zeros don't count, and letter case is
    // ignored.
    const Case cases[] = {
        {"Track 2", "track 10", true, false},
        {"a", "ab", true, false},
        {"Song 01", "song 1", false, false},  // equivalent
        {"9a", "10", true, false},
        {"", "a", true, false},
        {"", "", false, false},
        {"x007y", "x7z", true, false},
        {"a00", "a0", false, false},
        {"a\xc3\xa9", "az", false, true},  // bytes compare unsigned
        {"B", "a", false, true},
        {"12", "13", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NaturalLess(c.a, c.b), c.less) << c.a << " < " << c.b;
        EXPECT_EQ(NaturalLess(c.b, c.a), c.greater) << c.b << " < " << c.a;
    }
}

TEST(NewLinkIdTest, SixteenLowerCaseHexDigits)
{
    const std::string a = NewLinkId();
    EXPECT_TRUE(IsLinkId(a)) << a;
    // Two calls in a row must not give the same id.
    EXPECT_NE(a, NewLinkId());
}

class AlbumOperationsTest : public ::testing::Test {
protected:
    // Each field starts set, so a test can see which ones an operation clears.
    AlbumOperationsTest()
    {
        core.albumLink.albumPath = "/a/Album.xlsx";
        core.albumLink.linkId = "0123456789abcdef";
        core.albumLink.songTitle = "Song";
        core.albumLink.status = StatusLine("Saved %s", "12:00");
        core.albumLink.songs.push_back({"x", "X", 1, 0, 0, ""});
        core.albumLink.ownSongValid = true;
        core.albumWriteStamp = 12;
    }

    testing::FakeClock clock;
    TimerCore core{true, clock};
};

TEST_F(AlbumOperationsTest, UnlinkKeepsIdAndTitle)
{
    EXPECT_EQ(GetAlbumPath(core), "/a/Album.xlsx");
    UnlinkAlbum(core);
    EXPECT_EQ(GetAlbumPath(core), "");
    EXPECT_TRUE(core.albumLink.songs.empty());
    EXPECT_TRUE(core.albumLink.status.Empty());
    EXPECT_FALSE(core.albumLink.ownSongValid);
    EXPECT_STREQ(core.statusMessage, "UNLINKED - THE SONG STAYS IN THE TABLE");
    // The message expires four seconds after the fake clock's steady time.
    EXPECT_EQ(core.statusExpiry, clock.steady + 4);
    // The path line is empty, the id and title stay, and no song rows follow the album header.
    EXPECT_EQ(WriteAlbumLink(core.albumLink), "ALBUMLINK 1\n\n0123456789abcdef\nSong\nKORVANE-ALBUM 1\n");
}

TEST_F(AlbumOperationsTest, SetSongTitleTrimsAndResetsTheWriteStamp)
{
    // Surrounding spaces and the asterisk are trimmed, and the write stamp becomes -1; " ** "
    // trims to an empty title.
    SetSongTitle(core, "  Ballad * ");
    EXPECT_EQ(core.albumLink.songTitle, "Ballad");
    EXPECT_EQ(core.albumWriteStamp, -1);
    SetSongTitle(core, " ** ");
    EXPECT_EQ(core.albumLink.songTitle, "");
}

}  // namespace
}  // namespace korvane
