/*
 * Checks OverlayHitTest point by point. Each case builds a model record from a short Panel
 * description plus a separate panel record, asks which action lies under (x, y) with the default
 * tab layout, and compares code, index and column. The cases sit on edges: most boxes include
 * their left and top edges and exclude their right and bottom ones, and an open language list or
 * export menu takes every point. A last test passes its own TabLayout to show the tab strip
 * follows the one the draw wrote.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "editor/logic/overlay_hit_test.h"

using namespace DISTRHO;

namespace {

// The panel's state and what the last draw showed, in short.
struct Panel {
    // Fields in positional order for the constants below: tab, entry count, top row, list open,
    // menu open, then whether a logo, a team, a linked album and an offered album are present.
    int tab = 0;
    int entries = 0;
    int scroll = 0;
    bool list = false;
    bool menu = false;
    bool logo = false;
    bool team = false;
    bool album = false;
    bool offered = false;
};

struct HitCase {
    const char* what;
    Panel panel;
    float x;
    float y;
    OverlayAction expected;
};

// The constants are positional, so SettingsWithLogo sets the sixth field and AlbumOffered the
// ninth.
constexpr Panel Settings{};
constexpr Panel SettingsWithLogo{0, 0, 0, false, false, true};
constexpr Panel List{0, 0, 0, true};
constexpr Panel Log10{1, 10};
constexpr Panel Log10Scrolled{1, 10, 3};
constexpr Panel Log2{1, 2};
constexpr Panel Menu{1, 10, 0, false, true};
constexpr Panel TeamAlone{2};
constexpr Panel TeamLinked{2, 0, 0, false, false, false, true};
constexpr Panel AlbumLinked{3, 0, 0, false, false, false, false, true};
constexpr Panel AlbumNone{3};
constexpr Panel AlbumOffered{3, 0, 0, false, false, false, false, false, true};

// Worked edges: list row 5 still holds at y 298.9 while 300 is no row, and menu rows fill y 168 to
// 330 with x 728 still exporting. Each tab is hit from 8 left of its x, so tab 0 at 66 starts at
// 58. Log rows are 26 high from y 146, so row 6 ends at 328, and with a top of 3 that row is entry
// 9.
const HitCase kCases[] = {
    // The open language list takes every point.
    {"list top-left", List, 212, 139, {18, 0}},
    {"list right edge inside", List, 391.9f, 139, {18, 0}},
    {"list right edge outside", List, 392, 150, {}},
    {"list left edge outside", List, 211.9f, 150, {}},
    {"list y 140 is row 0", List, 300, 140, {18, 0}},
    {"list end of row 0", List, 300, 168.9f, {18, 0}},
    {"list row 1", List, 300, 169, {18, 1}},
    {"list end of row 5", List, 300, 298.9f, {18, 5}},
    {"list y 300 is no row", List, 300, 300, {}},
    {"list bottom", List, 300, 303, {}},
    {"list over CLOSE", List, 700, 90, {}},
    {"list over a tab", List, 100, 99, {}},
    // The open export menu takes every point but EXPORT ...
    {"menu top-left", Menu, 470, 168, {8, 0}},
    {"menu export at x 728", Menu, 728, 200, {8, 0}},
    {"menu copy just past 728", Menu, 728.5f, 200, {9, 0}},
    {"menu copy at x 729", Menu, 729, 200, {9, 0}},
    {"menu last row", Menu, 600, 329.9f, {8, 3}},
    {"menu below the rows", Menu, 600, 330, {}},
    {"menu bottom-right corner", Menu, 781.9f, 331.9f, {}},
    {"menu left of it", Menu, 469.9f, 200, {}},
    {"menu right of it", Menu, 782, 200, {}},
    {"menu EXPORT top-left", Menu, 654, 340, {7}},
    {"menu EXPORT bottom-right", Menu, 781.9f, 367.9f, {7}},
    {"menu left of EXPORT", Menu, 653.9f, 350, {}},
    {"menu over CLOSE", Menu, 700, 90, {}},
    {"menu over a log row", Menu, 100, 160, {}},
    // CLOSE and the tab strip (default layout: x 66, 180, 298, 376).
    {"CLOSE top-left", Settings, 690, 86, {2}},
    {"CLOSE bottom-right", Settings, 785.9f, 111.9f, {2}},
    {"left of CLOSE", Settings, 689.9f, 90, {}},
    {"below CLOSE", Settings, 700, 112, {}},
    {"tab 0 from 8 left", Settings, 58, 85, {1, 0}},
    {"tab 0 too far left", Settings, 57.9f, 100, {}},
    {"tab 0 right end", Settings, 165.9f, 100, {1, 0}},
    {"between tabs 0 and 1", Settings, 166, 100, {}},
    {"tab 1", Settings, 172, 100, {1, 1}},
    {"tab 2 bottom", Settings, 290, 112.9f, {1, 2}},
    {"tab 3", Settings, 368, 100, {1, 3}},
    {"tab 3 right end", Settings, 449.9f, 100, {1, 3}},
    {"right of tab 3", Settings, 450, 100, {}},
    {"above the strip", Settings, 100, 84.9f, {}},
    {"below the strip", Log10, 100, 113, {}},
    // SETTINGS.
    {"language box top-left", Settings, 212, 309, {17}},
    {"language box bottom-right", Settings, 391.9f, 334.9f, {17}},
    {"right of language box", Settings, 392, 320, {}},
    {"below language box", Settings, 212, 335, {}},
    {"CHOOSE without logo", Settings, 640, 213, {14}},
    {"x area without logo", Settings, 760, 220, {14}},
    {"logo box at 748", SettingsWithLogo, 748, 220, {14}},
    {"logo x past 748", SettingsWithLogo, 748.1f, 220, {15}},
    {"logo x bottom-right", SettingsWithLogo, 773.9f, 238.9f, {15}},
    {"right of logo box", SettingsWithLogo, 774, 220, {}},
    // WORK LOG.
    {"ADD ENTRY top-left", Log10, 60, 340, {5}},
    {"ADD ENTRY bottom-right", Log10, 187.9f, 367.9f, {5}},
    {"between ADD and SHOW", Log10, 188, 350, {}},
    {"SHOW DELETED left", Log10, 196, 350, {6}},
    {"SHOW DELETED right", Log10, 345.9f, 350, {6}},
    {"right of SHOW DELETED", Log10, 346, 350, {}},
    {"EXPORT", Log10, 654, 340, {7}},
    {"right of EXPORT", Log10, 782, 350, {}},
    {"DATE at the row's left", Log10, 56, 146, {3, 0, 0}},
    {"left of the rows", Log10, 55.9f, 146, {}},
    {"DATE right end", Log10, 163.9f, 150, {3, 0, 0}},
    {"PERSON", Log10, 164, 150, {3, 0, 1}},
    {"PERSON right end", Log10, 269.9f, 150, {3, 0, 1}},
    {"START", Log10, 270, 150, {3, 0, 2}},
    {"START right end", Log10, 333.9f, 150, {3, 0, 2}},
    {"END", Log10, 334, 150, {3, 0, 3}},
    {"END right end", Log10, 395.9f, 150, {3, 0, 3}},
    {"DURATION", Log10, 396, 150, {3, 0, 4}},
    {"DURATION right end", Log10, 475.9f, 150, {3, 0, 4}},
    {"COMMENT", Log10, 476, 150, {3, 0, 5}},
    {"COMMENT right end", Log10, 749.9f, 150, {3, 0, 5}},
    {"row button", Log10, 750, 150, {4, 0}},
    {"row button right end", Log10, 785.9f, 150, {4, 0}},
    {"right of the rows", Log10, 786, 150, {}},
    {"end of row 0", Log10, 100, 171.9f, {3, 0, 0}},
    {"row 1", Log10, 100, 172, {3, 1, 0}},
    {"row 6", Log10, 100, 327.9f, {3, 6, 0}},
    {"below the rows", Log10, 100, 328, {}},
    {"scrolled row", Log10Scrolled, 100, 150, {3, 3, 0}},
    {"scrolled last row", Log10Scrolled, 760, 320, {4, 9}},
    {"row past the entries", Log2, 100, 200, {}},
    {"last entry", Log2, 300, 175, {3, 1, 2}},
    // TEAM.
    {"name box top-left", TeamAlone, 200, 150, {10}},
    {"name box bottom-right", TeamAlone, 399.9f, 179.9f, {10}},
    {"right of name box", TeamAlone, 400, 160, {}},
    {"CREATE", TeamAlone, 66, 268, {11}},
    {"between CREATE and JOIN", TeamAlone, 174, 280, {}},
    {"JOIN", TeamAlone, 182, 280, {12}},
    {"UNLINK without a team", TeamAlone, 298, 280, {}},
    {"UNLINK with a team", TeamLinked, 298, 280, {13}},
    {"UNLINK bottom-right", TeamLinked, 399.9f, 295.9f, {13}},
    {"right of UNLINK", TeamLinked, 400, 280, {}},
    // ALBUM with and without an album.
    {"title box top-left", AlbumLinked, 71, 232, {26}},
    {"title box bottom-right", AlbumLinked, 400.9f, 261.9f, {26}},
    {"right of title box", AlbumLinked, 401, 240, {}},
    {"OPEN", AlbumLinked, 66, 280, {23}},
    {"CSV", AlbumLinked, 182, 280, {24}},
    {"album UNLINK", AlbumLinked, 298, 280, {25}},
    {"album UNLINK bottom-right", AlbumLinked, 399.9f, 307.9f, {25}},
    {"NEW's place when linked", AlbumLinked, 100, 270, {}},
    {"NEW", AlbumNone, 66, 268, {20}},
    {"NEW bottom", AlbumNone, 100, 295.9f, {20}},
    {"CHOOSE", AlbumNone, 182, 268, {21}},
    {"ADD TO without an offer", AlbumNone, 66, 304, {}},
    {"ADD TO with an offer", AlbumOffered, 66, 304, {22}},
    {"ADD TO bottom-right", AlbumOffered, 399.9f, 331.9f, {22}},
    {"right of ADD TO", AlbumOffered, 400, 310, {}},
};

class OverlayHitTestCases : public ::testing::TestWithParam<HitCase> {};

TEST_P(OverlayHitTestCases, PointGivesItsAction)
{
    const HitCase& c = GetParam();
    korvane::OverlaySnapshot model;
    // Only the number of entries is set; each entry is left default.
    model.entries.resize(static_cast<std::size_t>(c.panel.entries));
    // Each flag becomes a non-empty string in the model, which is how the cases turn on the logo,
    // team, album or offer.
    if (c.panel.logo)
        model.logoName = "logo.png";
    if (c.panel.team)
        model.teamDisplay = "Team.korvane  (x)";
    if (c.panel.album)
        model.albumName = "Album";
    if (c.panel.offered)
        model.offeredAlbum = "Other";
    // The hit test reads the panel state from the second record only.
    model.tab = 99;
    // The list flag is inverted here, so a case passes only if the panel record is the one read.
    model.languageListOpen = !c.panel.list;
    korvane::OverlaySnapshot panel;
    panel.tab = c.panel.tab;
    panel.scrollRow = c.panel.scroll;
    panel.languageListOpen = c.panel.list;
    panel.exportMenuOpen = c.panel.menu;

    // TabLayout{} gives the default strip that the cases' coordinates assume.
    const OverlayAction got = OverlayHitTest(model, panel, TabLayout{}, c.x, c.y);
    EXPECT_EQ(got.code, c.expected.code) << c.what;
    EXPECT_EQ(got.index, c.expected.index) << c.what;
    EXPECT_EQ(got.column, c.expected.column) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Rules, OverlayHitTestCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HitCase>& info) {
                             // Test parameter names may hold only letters, digits and underscores
                             // and must be unique, so other characters become underscores and the
                             // index is appended.
                             std::string name = info.param.what;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name + "_" + std::to_string(info.index);
                         });

// The tab strip follows the layout the last draw wrote.
TEST(OverlayHitTestTabs, FollowTheWrittenLayout)
{
    TabLayout tabs;
    tabs.x = {66, 150, 230, 300};
    tabs.width = {70, 76, 66, 60};
    korvane::OverlaySnapshot record;
    // Tab 0 at 66 with width 70 ends at 136, and tab 1 is hit from 150 - 8 = 142, so x 136 to
    // 141.9 is a gap. Tab 3 ends at 300 + 60 = 360.
    EXPECT_EQ(OverlayHitTest(record, record, tabs, 135.9f, 99).index, 0);
    EXPECT_EQ(OverlayHitTest(record, record, tabs, 136, 99).code, 0);
    EXPECT_EQ(OverlayHitTest(record, record, tabs, 141.9f, 99).code, 0);
    EXPECT_EQ(OverlayHitTest(record, record, tabs, 142, 99).index, 1);
    EXPECT_EQ(OverlayHitTest(record, record, tabs, 359.9f, 99).index, 3);
    EXPECT_EQ(OverlayHitTest(record, record, tabs, 360, 99).code, 0);
}

}  // namespace
