#include "core/album/album_workbook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/format.h"
#include "core/album/album_csv.h"
#include "core/album/album_sheet.h"
#include "core/work_log.h"
#include "files/xlsx_reader.h"
#include "reports/xlsx_workbook.h"
#include "files/zip_reader.h"
#include "files/zip_writer.h"
#include "tests/album_samples.h"
#include "tests/report_samples.h"
#include "tests/unit/child_memory_growth.h"
#include "tests/unit/hidden_escape_texts.h"
#include "tests/unit/language_scope.h"
#include "tests/unit/scoped_environment.h"
#include "tests/unit/spreadsheet_package.h"
#include "tests/unit/zip_fixture.h"

namespace korvane {
namespace {

using testing::LanguageScope;

// Local dates and times in the sheets are those of UTC for these tests.
class AlbumWorkbookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScopedEnvironment::Set("TZ", "UTC");
        tzset();
    }
    void TearDown() override { tzset(); }

    ScopedEnvironment environment_{"TZ"};
    LanguageScope language_{testing::English};
};

AlbumTable SampleTable()
{
    return AlbumTable{"Artist - Album", 1767312000.0, 1, testing::SampleAlbumSongs()};
}

void ExpectSameSongs(const std::vector<AlbumSong>& read, const std::vector<AlbumSong>& written)
{
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].id, written[i].id);
        EXPECT_EQ(read[i].title, written[i].title);
        EXPECT_EQ(read[i].updated, written[i].updated);
        EXPECT_EQ(read[i].base, written[i].base);
        EXPECT_EQ(read[i].extra, written[i].extra);
        EXPECT_EQ(read[i].log, written[i].log) << read[i].id;
    }
}

std::string Member(const std::string& workbook, const char* name)
{
    std::string data;
    EXPECT_TRUE(ZipReader(workbook).Extract(name, data)) << name;
    return data;
}

// The workbook again with one member changed by `edit`.
template <typename Edit>
std::string Rebuilt(const std::string& workbook, const std::string& member, Edit edit)
{
    const ZipReader reader(workbook);
    ZipWriter writer;
    for (const char* name : {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                             "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml", "xl/worksheets/sheet3.xml",
                             "xl/styles.xml"}) {
        std::string data;
        EXPECT_TRUE(reader.Extract(name, data)) << name;
        if (name == member)
            edit(data);
        writer.AddFile(name, data);
    }
    return writer.Finish();
}

TEST_F(AlbumWorkbookTest, SongRowsComeBackUnchanged)
{
    const AlbumTable table = SampleTable();
    const std::string workbook = WriteAlbumWorkbook(table);
    std::vector<AlbumSong> songs;
    ASSERT_EQ(ReadAlbumWorkbook(workbook, songs), AlbumWorkbookRead::Album);
    ExpectSameSongs(songs, table.songs);
}

TEST_F(AlbumWorkbookTest, LongLogIsCutIntoCellsASpreadsheetHolds)
{
    AlbumTable table = SampleTable();
    // Multi-byte characters everywhere, so that a cut falls inside one
    // unless the writer looks for character boundaries.
    table.songs[2].log = testing::SampleSongLog(1500, 30);
    for (std::size_t at = 0; at < table.songs[2].log.size(); at += 97)
        table.songs[2].log.insert(at, "\xC3\xA4\xE2\x82\xAC");
    const std::string workbook = WriteAlbumWorkbook(table);

    // Cells are counted in UTF-16 units by spreadsheet programs; a UTF-8
    // text never has more units than bytes.
    std::vector<XlsxRowText> rows;
    ASSERT_EQ(ReadXlsxSheet(workbook, "korvane", rows), XlsxSheetRead::Read);
    std::size_t continued = 0;
    for (const XlsxRowText& row : rows) {
        for (const XlsxCellText& cell : row.cells)
            EXPECT_LE(cell.text.size(), 32767u);
        continued += !row.cells.empty() && row.cells[0].text == "+" ? 1 : 0;
    }
    EXPECT_GE(continued, 3u);

    std::vector<AlbumSong> songs;
    ASSERT_EQ(ReadAlbumWorkbook(workbook, songs), AlbumWorkbookRead::Album);
    ExpectSameSongs(songs, table.songs);
}

// Bytes that are not UTF-8 would make every XML reader refuse the whole
// sheet, and with it every song of the album.
TEST_F(AlbumWorkbookTest, TextThatIsNotUtf8StillGivesAReadableTable)
{
    AlbumTable table = SampleTable();
    table.songs[0].title = "Caf\xE9 \xED\xA0\x80 \xEF\xBF\xBE ok \xF0\x9F\x8E\xB5";
    table.songs[1].log += "E\tx\tUs\xC0\xAFr\t1\t2\t0\t2\t\n";
    std::vector<AlbumSong> songs;
    ASSERT_EQ(ReadAlbumWorkbook(WriteAlbumWorkbook(table), songs), AlbumWorkbookRead::Album);
    ASSERT_EQ(songs.size(), table.songs.size());
    // One replacement character per ill-formed part; U+FFFE, which XML
    // forbids, is left out.
    const std::string replaced = "\xEF\xBF\xBD";
    EXPECT_EQ(songs[0].title, "Caf" + replaced + " " + replaced + replaced + replaced + "  ok \xF0\x9F\x8E\xB5");
    EXPECT_NE(songs[1].log.find("Us\xEF\xBF\xBD\xEF\xBF\xBDr"), std::string::npos);
}

TEST_F(AlbumWorkbookTest, OnlyOurOwnTablesAreRecognised)
{
    const std::string ours = WriteAlbumWorkbook(SampleTable());
    std::vector<AlbumSong> songs;
    ASSERT_EQ(ReadAlbumWorkbook(Rebuilt(ours, "_rels/.rels", [](std::string&) {}), songs), AlbumWorkbookRead::Album);
    const std::string unmarked = Rebuilt(ours, "xl/worksheets/sheet3.xml", [](std::string& sheet) {
        sheet.replace(sheet.find("KORVANE-ALBUM 1</t>"), 8, "SOMEBODY");
    });
    // Entities that expand a few bytes into gigabytes live in a document
    // type declaration; package parts never have one.
    const std::string withDoctype = Rebuilt(ours, "_rels/.rels", [](std::string& rels) {
        rels.insert(rels.find('\n') + 1, "<!DOCTYPE r [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>");
    });
    const std::string foreignWithSheet = testing::DeflatedZip({
        {"_rels/.rels", "<Relationships><Relationship Id=\"r\" Type=\"x/officeDocument\" Target=\"/w.xml\"/>"
                        "</Relationships>"},
        {"w.xml", "<workbook><sheets><sheet name=\"korvane\" r:id=\"a\" xmlns:r=\"urn:r\"/></sheets></workbook>"},
        {"_rels/w.xml.rels", "<Relationships><Relationship Id=\"a\" Type=\"x/worksheet\" Target=\"s.xml\"/>"
                             "</Relationships>"},
        {"s.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Title</t></is></c></row>"
                  "</sheetData></worksheet>"},
    });
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"report workbook", WriteXlsxWorkbook(testing::SampleReport(testing::SampleOptions{}))},
        {"mark changed", unmarked},
        {"document type declaration", withDoctype},
        {"other data in a sheet of that name", foreignWithSheet},
        {"empty file", ""},
        {"text file", "Song,Working time\r\n"},
        {"cut short", ours.substr(0, ours.size() / 2)},
    };
    for (const auto& c : cases) {
        songs.assign(1, AlbumSong{});
        EXPECT_EQ(ReadAlbumWorkbook(c.file, songs), AlbumWorkbookRead::NotAlbum) << c.what;
        EXPECT_TRUE(songs.empty()) << c.what;
    }
}

// What a spreadsheet program makes of the file when it saves it again: parts
// deflated and renamed, strings shared and split into formatted runs with
// phonetic hints, namespace prefixes, cells without references, a number
// where text was, the hidden sheet moved. A row that somebody edited to
// hold a TAB is left out rather than read with shifted fields.
TEST_F(AlbumWorkbookTest, ReadsATableAsASpreadsheetProgramSavesIt)
{
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const std::string package = "http://schemas.openxmlformats.org/package/2006/relationships";
    const std::string file = testing::DeflatedZip({
        {"[Content_Types].xml", "<Types/>"},
        {"_rels/.rels", "<Relationships xmlns=\"" + package + "\"><Relationship Id=\"rId1\" Type=\"" + relationships +
                            "/officeDocument\" Target=\"book/main.xml\"/></Relationships>"},
        {"book/main.xml", "<?xml version=\"1.0\"?><x:workbook xmlns:x=\"" + main + "\" xmlns:r=\"" + relationships +
                              "\"><x:sheets><x:sheet name=\"korvane\" sheetId=\"9\" state=\"hidden\" r:id=\"rId7\"/>"
                              "<x:sheet name=\"Album\" sheetId=\"1\" r:id=\"rId1\"/></x:sheets></x:workbook>"},
        {"book/_rels/main.xml.rels",
         "<Relationships xmlns=\"" + package + "\"><Relationship Id=\"rId7\" Type=\"" + relationships +
             "/worksheet\" Target=\"../book/sheets/data.xml\"/><Relationship Id=\"rId3\" Type=\"" + relationships +
             "/sharedStrings\" Target=\"/book/strings.xml\"/><Relationship Id=\"rId9\" Type=\"" + relationships +
             "/hyperlink\" Target=\"http://example.com/\" TargetMode=\"External\"/></Relationships>"},
        {"book/strings.xml",
         "<sst xmlns=\"" + main + "\" count=\"4\" uniqueCount=\"4\">"
         "<si><t>KORVANE-ALBUM 1</t></si>"
         "<si><t>S</t></si>"
         "<si><r><rPr><b/></rPr><t xml:space=\"preserve\">Song </t></r><r><t>&amp; more</t></r>"
         "<rPh sb=\"0\" eb=\"1\"><t>ignored</t></rPh></si>"
         "<si><t>KORVANE-LOG\\t1\\nE\\te1\\tAnn\\t100.000\\t160.000\\t0\\t160.000\\t\\n</t></si>"
         "</sst>"},
        {"book/sheets/data.xml",
         "<worksheet xmlns=\"" + main + "\"><sheetData>"
         "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
         "<row r=\"3\"><c t=\"s\"><v>1</v></c><c t=\"inlineStr\"><is><t>0000000000000001</t></is></c>"
         "<c t=\"s\"><v>2</v></c><c><v>7.5</v></c><c r=\"E3\"><v>60</v></c><c r=\"F3\" t=\"str\"><f>1+1</f><v>2</v></c>"
         "<c r=\"G3\" t=\"s\"><v>3</v></c></row>"
         "<row r=\"4\"><c r=\"A4\" t=\"s\"><v>1</v></c><c r=\"B4\" t=\"inlineStr\"><is><t>0000000000000002</t></is></c>"
         "<c r=\"C4\" t=\"inlineStr\"><is><t>Edited\tby hand</t></is></c><c r=\"D4\"><v>1</v></c>"
         "<c r=\"E4\"><v>0</v></c><c r=\"F4\"><v>0</v></c></row>"
         "<row r=\"5\"><c r=\"A5\" t=\"s\"><v>99</v></c></row>"
         "</sheetData></worksheet>"},
    });
    std::vector<AlbumSong> songs;
    ASSERT_EQ(ReadAlbumWorkbook(file, songs), AlbumWorkbookRead::Album);
    ASSERT_EQ(songs.size(), 1u);
    EXPECT_EQ(songs[0].id, "0000000000000001");
    EXPECT_EQ(songs[0].title, "Song & more");
    EXPECT_EQ(songs[0].updated, 7.5);
    EXPECT_EQ(songs[0].base, 60);
    EXPECT_EQ(songs[0].extra, 2);
    EXPECT_EQ(songs[0].log, "KORVANE-LOG\t1\nE\te1\tAnn\t100.000\t160.000\t0\t160.000\t\n");
}

// Tables of a few kilobytes that a reader without bounds expands into
// gigabytes. Each is refused as not ours, in a child process whose memory
// grows by well under 100 MB.
TEST_F(AlbumWorkbookTest, HostileTablesAreRefusedWithinBoundedMemory)
{
    if (!testing::kAddressSpaceLimitApplies)
        GTEST_SKIP() << "memory is not measured under a sanitizer";
    const std::string mark = "<si><t>KORVANE-ALBUM 1</t></si><si><t>S</t></si><si><t>+</t></si>";
    const std::string markRow = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
    const std::string songRow = "<row><c t=\"s\"><v>1</v></c><c t=\"inlineStr\"><is><t>id</t></is></c>" +
                                testing::Repeated("<c t=\"s\"><v>3</v></c>", 5) + "</row>";
    const std::string moreLogRow = "<row><c t=\"s\"><v>2</v></c><c r=\"G1\" t=\"s\"><v>3</v></c></row>";
    // The same package with a few rows is a table of ours: what the cases
    // below are refused for is their size alone.
    std::vector<AlbumSong> songs;
    ASSERT_EQ(ReadAlbumWorkbook(testing::SpreadsheetPackage(mark + "<si><t>7</t></si>", markRow + songRow +
                                                                               testing::Repeated(moreLogRow, 3)),
                                songs),
              AlbumWorkbookRead::Album);
    ASSERT_EQ(songs.size(), 1u);
    EXPECT_EQ(songs[0].log, "7777");
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"one long shared string in every cell",
         testing::SpreadsheetPackage(mark + "<si><t>" + std::string(32000, '7') + "</t></si>",
                            markRow + songRow + testing::Repeated(moreLogRow, 3000))},
        {"more rows than any table", testing::SpreadsheetPackage(mark, markRow + testing::Repeated("<row/>", MaxXlsxRows))},
        {"more shared strings than any table", testing::SpreadsheetPackage(mark + testing::Repeated("<si/>", MaxXlsxSharedStrings), markRow)},
        {"cells nested deep", testing::SpreadsheetPackage(mark, markRow + testing::Repeated("<c>", 200000))},
        {"shared strings nested deep", testing::SpreadsheetPackage(mark + "<si>" + testing::Repeated("<r>", 200000), markRow)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(c.file.size(), 16u * 1024);
        const std::optional<testing::ChildOutcome> outcome = testing::RunInChild([&c] {
            std::vector<AlbumSong> songs;
            return ReadAlbumWorkbook(c.file, songs) == AlbumWorkbookRead::NotAlbum && songs.empty();
        });
        ASSERT_TRUE(outcome.has_value());
        EXPECT_TRUE(outcome->result);
        EXPECT_LT(outcome->grownKibibytes, 100 * 1024);
    }
}

// Spreadsheet programs read "_xHHHH_" as a character. Titles and notes that
// hold such text of their own are written escaped and come back unchanged;
// the escapes a program wrote are decoded.
TEST_F(AlbumWorkbookTest, TextsLikeTheFormatsEscapesKeepTheirMeaning)
{
    const char* const ownTexts[] = {"_x000D_", "Take _x0041_ and _X0041_", "_x005F_x0041_", "a_x12_b_x00e9__",
                                    "__x0041__x0042_"};
    AlbumTable table{"Album", 1767312000.0, 1, {}};
    for (const char* text : ownTexts) {
        WorkLog log;
        log.entries.push_back({"e1", "Ann", 1767225600.0, 1767229200.0, text, false, 1767229200.0});
        table.songs.push_back({std::string("id-") + text, text, 1767300000, 0, 0, WriteWorkLog(log)});
    }
    const std::string workbook = WriteAlbumWorkbook(table);
    std::vector<AlbumSong> songs;
    ASSERT_EQ(ReadAlbumWorkbook(workbook, songs), AlbumWorkbookRead::Album);
    ExpectSameSongs(songs, table.songs);
    const std::string data = Member(workbook, "xl/worksheets/sheet3.xml");
    EXPECT_NE(data.find(">_x005F_x000D_<"), std::string::npos);
    EXPECT_NE(data.find(">__x005F_x0041__x005F_x0042_<"), std::string::npos);
    EXPECT_NE(data.find("a_x005F_x12_b_x005F_x00e9__"), std::string::npos);
    // The work log sheet, which people read, is escaped the same way.
    EXPECT_NE(Member(workbook, "xl/worksheets/sheet2.xml").find(">Take _x005F_x0041_ and _X0041_<"),
              std::string::npos);

    const struct {
        const char* written;
        const char* read;
    } decoded[] = {
        {"_x0041_b", "Ab"},
        {"_x005F_x0041_", "_x0041_"},
        {"_xD83C__xDFB5_", "\xF0\x9F\x8E\xB5"},
        {"lone _xD83C_ stays", "lone _xD83C_ stays"},
        {"_x00E9__x00e9_", "\xC3\xA9\xC3\xA9"},
        {"_x41_ _x00G1_", "_x41_ _x00G1_"},
    };
    for (const auto& c : decoded) {
        SCOPED_TRACE(c.written);
        const std::string file = testing::SpreadsheetPackage(
            std::string("<si><t>KORVANE-ALBUM 1</t></si><si><t>S</t></si><si><t>") + c.written + "</t></si>",
            "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row><row><c t=\"s\"><v>1</v></c>"
            "<c t=\"inlineStr\"><is><t>id</t></is></c><c t=\"s\"><v>2</v></c><c><v>1</v></c><c><v>0</v></c>"
            "<c><v>0</v></c><c t=\"inlineStr\"><is><t>" + std::string(c.written) + "</t></is></c></row>");
        ASSERT_EQ(ReadAlbumWorkbook(file, songs), AlbumWorkbookRead::Album);
        ASSERT_EQ(songs.size(), 1u);
        EXPECT_EQ(songs[0].title, c.read);
        EXPECT_EQ(songs[0].log, c.read);
    }
}

// A byte that XML cannot hold is left out before the escape-like sequences
// are looked for: left out after, it would join "_x" and "0041_" into an
// "A" for our reader and for spreadsheet programs alike.
TEST_F(AlbumWorkbookTest, BytesXmlCannotHoldLeaveNoEscapeBehind)
{
    const auto songWith = [](const std::string& text) {
        WorkLog log;
        log.entries.push_back({"e1", "Ann", 1767225600.0, 1767229200.0, text, false, 1767229200.0});
        return AlbumSong{"00000000000000e1", text, 1767300000, 0, 0, WriteWorkLog(log)};
    };
    for (const testing::HiddenEscapeText& c : testing::HiddenEscapeTexts()) {
        SCOPED_TRACE(c.what);
        const std::string workbook = WriteAlbumWorkbook(AlbumTable{"Album", 1767312000.0, 1, {songWith(c.written)}});
        std::vector<AlbumSong> songs;
        ASSERT_EQ(ReadAlbumWorkbook(workbook, songs), AlbumWorkbookRead::Album);
        ExpectSameSongs(songs, {songWith(c.read)});

        std::vector<XlsxRowText> rows;
        ASSERT_EQ(ReadXlsxSheet(workbook, "Work log", rows), XlsxSheetRead::Read);
        ASSERT_EQ(rows.size(), 2u);
        ASSERT_EQ(rows[1].cells.size(), 7u);
        EXPECT_EQ(rows[1].cells[0].text, c.read);
        EXPECT_EQ(rows[1].cells[6].text, c.read);
    }
}

// A table whose song rows its reader would refuse is not written: the
// writer answers nothing and the caller keeps the file as it is.
TEST_F(AlbumWorkbookTest, TableBeyondWhatTheReaderTakesIsNotWritten)
{
    const auto tableWithNote = [](std::size_t noteBytes) {
        WorkLog log;
        log.entries.push_back({"e1", "Ann", 1767225600.0, 1767229200.0, std::string(noteBytes, 'n'), false, 0});
        return AlbumTable{"Album", 1767312000.0, 1, {{"id", "Song", 1767300000, 0, 0, WriteWorkLog(log)}}};
    };
    EXPECT_EQ(WriteAlbumWorkbook(tableWithNote(MaxXlsxInlineSheetBytes)), "");

    // Just below the limit it is written, small, and reads back even once a
    // spreadsheet program has moved every text of the workbook into shared
    // strings: the song rows' texts are held there and in the cells, and the
    // work log sheet's texts, as long again, join them.
    const AlbumTable table = tableWithNote(MaxXlsxInlineSheetBytes - (1u << 20));
    const std::string workbook = WriteAlbumWorkbook(table);
    ASSERT_NE(workbook, "");
    EXPECT_LT(workbook.size(), MaxXlsxInlineSheetBytes / 100);
    std::vector<AlbumSong> songs;

    std::string sharedStrings;
    std::string sheet;
    const std::string data = Member(workbook, "xl/worksheets/sheet3.xml");
    const std::string_view open = "<c r=\"";
    const std::string_view textStart = "<is><t xml:space=\"preserve\">";
    const std::string_view textEnd = "</t></is></c>";
    std::size_t at = data.find("<sheetData>");
    std::size_t index = 0;
    for (std::size_t cell = data.find(open, at); cell != std::string::npos; cell = data.find(open, at)) {
        const std::size_t text = data.find(textStart, cell) + textStart.size();
        const std::size_t end = data.find(textEnd, text);
        sheet.append(data, at, cell - at);
        sheet += "<c r=\"" + data.substr(cell + open.size(), data.find('"', cell + open.size()) - cell - open.size()) +
                 "\" t=\"s\"><v>" + std::to_string(index++) + "</v></c>";
        sharedStrings += "<si><t>" + data.substr(text, end - text) + "</t></si>";
        at = end + textEnd.size();
    }
    sheet.append(data, at, data.find("</sheetData>") - at);
    sharedStrings += std::string(sharedStrings);
    ASSERT_EQ(ReadAlbumWorkbook(testing::SpreadsheetPackage(sharedStrings, sheet.substr(sheet.find("<row"))), songs),
              AlbumWorkbookRead::Album);
    ExpectSameSongs(songs, table.songs);
}

std::vector<std::string> Texts(const AlbumSheetRow& row)
{
    std::vector<std::string> texts;
    for (const AlbumSheetCell& cell : row)
        texts.push_back(cell.kind == AlbumSheetCell::Kind::Text || cell.kind == AlbumSheetCell::Kind::Heading
                            ? cell.text
                            : std::to_string(static_cast<long long>(cell.number)));
    return texts;
}

using Texts_ = std::vector<std::string>;

TEST_F(AlbumWorkbookTest, SummaryListsSongsInTitleOrderWithTheirTimesAndTheTotal)
{
    const std::vector<AlbumSheetRow> rows = AlbumSummaryRows(SampleTable());
    // Track 10: 3 x 1800 s; track 2: 2 x 600.9 s + 5400 base; Intro: 700
    // entries of 45 s, every fifth deleted; the untitled song: 120 base.
    const std::vector<Texts_> expected = {
        {"Album", "Artist - Album"},
        {"As of", "2026-01-02"},
        {},
        {"Song", "Working time", "Days", "First day", "Last day", "Changed"},
        {"", "120", "0", "", "", "2026-01-01 20:40"},
        {"Intro \xE2\x80\x9CLive\xE2\x80\x9D", "25200", "30", "2026-01-01", "2026-01-30", "2026-01-01 20:40"},
        {"track 2 & <more>", "6601", "1", "2026-01-01", "2026-01-01", "2026-01-01 20:40"},
        {"Track 10", "5400", "1", "2026-01-01", "2026-01-01", "2026-01-01 20:40"},
        {"Total", "37321"},
        {},
        {"Time recorded before the work log"},
        {"", "120"},
        {"track 2 & <more>", "5400"},
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(Texts(rows[i]), expected[i]) << "row " << i + 1;
    EXPECT_EQ(rows[8][1].kind, AlbumSheetCell::Kind::TotalDuration);
}

TEST_F(AlbumWorkbookTest, SummaryFollowsTheLanguageAndTheDateFormat)
{
    LanguageScope german(testing::German);
    AlbumTable table = SampleTable();
    table.dateFormat = 0;
    const std::vector<AlbumSheetRow> rows = AlbumSummaryRows(table);
    EXPECT_EQ(Texts(rows[1]), (Texts_{"Stand", "02.01.2026"}));
    EXPECT_EQ(rows[3][1].text, "Arbeitszeit");
    EXPECT_EQ(rows[8][0].text, "Gesamt");
}

TEST_F(AlbumWorkbookTest, SheetsShowDurationsAsElapsedTime)
{
    const std::string workbook = WriteAlbumWorkbook(SampleTable());
    EXPECT_NE(Member(workbook, "xl/styles.xml").find("formatCode=\"[hh]:mm:ss\""), std::string::npos);
    const std::string summary = Member(workbook, "xl/worksheets/sheet1.xml");
    // 37321 s as a fraction of a day, bold duration style.
    EXPECT_NE(summary.find("<c r=\"B9\" s=\"3\"><v>0.4319560185185185</v></c>"), std::string::npos);
    EXPECT_NE(Member(workbook, "xl/workbook.xml").find("<sheet name=\"korvane\" sheetId=\"3\" state=\"hidden\""),
              std::string::npos);

    // Work log: heading and one row per counted entry (deleted ones left out).
    const std::string log = Member(workbook, "xl/worksheets/sheet2.xml");
    std::size_t rows = 0;
    for (std::size_t at = log.find("<row "); at != std::string::npos; at = log.find("<row ", at + 1))
        ++rows;
    EXPECT_EQ(rows, 1u + 3u + 2u + 560u);
}

// The whole seconds a duration cell holds as a fraction of a day.
double CellSeconds(const XlsxRowText& row, int column)
{
    for (const XlsxCellText& cell : row.cells) {
        if (cell.column == column)
            return std::round(std::strtod(cell.text.c_str(), nullptr) * 86400);
    }
    ADD_FAILURE() << "row " << row.row << " has no cell in column " << column;
    return 0;
}

// For every song, its Work log cells and its time recorded before the work
// log add up to its working time on the Album sheet, whatever fractions its
// entries have; each cell stays within a second of its entry.
TEST_F(AlbumWorkbookTest, WorkLogCellsAddUpToEachSongsWorkingTime)
{
    const AlbumTable table{"Fractions", 1767312000.0, 1, testing::FractionalAlbumSongs()};
    const std::string workbook = WriteAlbumWorkbook(table);
    std::vector<XlsxRowText> album;
    std::vector<XlsxRowText> workLog;
    ASSERT_EQ(ReadXlsxSheet(workbook, "Album", album), XlsxSheetRead::Read);
    ASSERT_EQ(ReadXlsxSheet(workbook, "Work log", workLog), XlsxSheetRead::Read);

    std::map<std::string, double> working;
    std::map<std::string, double> before;
    std::map<std::string, double>* section = nullptr;
    for (const XlsxRowText& row : album) {
        const std::string title = row.cells.empty() || row.cells[0].column != 0 ? "" : row.cells[0].text;
        if (title == "Song")
            section = &working;
        else if (title == "Total")
            section = nullptr;
        else if (title == "Time recorded before the work log")
            section = &before;
        else if (section != nullptr)
            (*section)[title] = CellSeconds(row, 1);
    }
    const std::map<std::string, double> expectedWorking = {
        {"Many takes", 1820},  // 728 counted entries of 2.5 s
        {"Before the log", 6602}, {"Nearly whole", 64}, {"Long nights", 10799}, {"Too short to count", 0},
    };
    EXPECT_EQ(working, expectedWorking);
    EXPECT_EQ(before, (std::map<std::string, double>{{"Before the log", 5400}, {"Nearly whole", 0}}));

    std::map<std::string, std::vector<double>> cells;
    for (std::size_t i = 1; i < workLog.size(); ++i)
        cells[workLog[i].cells.at(0).text].push_back(CellSeconds(workLog[i], 5));
    for (const AlbumSong& song : table.songs) {
        SCOPED_TRACE(song.title);
        WorkLog log;
        ReadWorkLog(log, song.log);
        std::vector<double> lengths;
        for (const WorkLogEntry& entry : log.entries) {
            if (!entry.deleted && entry.end - entry.start >= 1)
                lengths.push_back(entry.end - entry.start);
        }
        const std::vector<double>& songCells = cells[song.title];
        ASSERT_EQ(songCells.size(), lengths.size());
        double sum = before[song.title];
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            EXPECT_LT(std::fabs(songCells[i] - lengths[i]), 1) << "entry " << i;
            sum += songCells[i];
        }
        EXPECT_EQ(sum, working[song.title]);
    }
}

// Six decimals of a day are 86 ms: an hour would read back as 3600.029 s and
// a column of them would sum to whole seconds off.
TEST_F(AlbumWorkbookTest, DurationsReadBackAsExactlyTheirWholeSeconds)
{
    struct Case {
        double seconds;
        const char* value;  // the shortest text of seconds / 86400
    } cases[] = {
        {1, "1.1574074074074073e-05"}, {59, "0.0006828703703703704"}, {3600, "0.041666666666666664"},
        {86399, "0.999988425925926"},  {86401, "1.000011574074074"},   {123456789, "1428.8980208333332"},
    };
    for (const Case& c : cases) {
        AlbumTable table{"A", 1767312000.0, 1, {{"00000000000000c1", "Song", 1767300000, c.seconds, 0, ""}}};
        const std::string summary = Member(WriteAlbumWorkbook(table), "xl/worksheets/sheet1.xml");
        const std::string cell = "<c r=\"B5\" s=\"2\"><v>";
        const std::size_t at = summary.find(cell);
        ASSERT_NE(at, std::string::npos) << c.seconds;
        const std::string value = summary.substr(at + cell.size(), summary.find('<', at + cell.size()) - at - cell.size());
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(std::strtod(value.c_str(), nullptr), c.seconds / 86400) << value;
    }
}

// A song row of a shared table may claim any time; it shows clamped as every
// other duration does, and so does the total of such songs.
TEST_F(AlbumWorkbookTest, HugeTimesAreClampedLikeEveryOtherDuration)
{
    AlbumTable table{"A", 1767312000.0, 1, {}};
    table.songs.push_back({"00000000000000d1", "One", 1767300000, 1e300, 0, ""});
    table.songs.push_back({"00000000000000d2", "Two", 1767300000, 0, 0,
                           "KORVANE-LOG\t1\nE\tx\tAnn\t-1e300\t1e300\t0\t0\t\n"});
    const std::string csv = WriteAlbumCsv(AlbumSummaryRows(table), false);
    const std::string clamped = FormatDuration(std::numeric_limits<double>::infinity());
    EXPECT_NE(csv.find("\r\nOne," + clamped + ","), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\nTwo," + clamped + ","), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\nTotal," + clamped + "\r\n"), std::string::npos) << csv;
}

TEST_F(AlbumWorkbookTest, CsvHasTheSummaryRowsByTheWorkLogCsvRules)
{
    const std::vector<AlbumSheetRow> rows = AlbumSummaryRows(SampleTable());
    const std::string point = WriteAlbumCsv(rows, false);
    EXPECT_EQ(point.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(point.find("\r\nSong,Working time,Days,First day,Last day,Changed\r\n"), std::string::npos);
    EXPECT_NE(point.find("\r\ntrack 2 & <more>,01:50:01,1,2026-01-01,2026-01-01,2026-01-01 20:40\r\n"),
              std::string::npos);
    EXPECT_NE(point.find("\r\nTotal,10:22:01\r\n\r\n"), std::string::npos);
    const std::string tail = "\r\nTime recorded before the work log\r\n,00:02:00\r\ntrack 2 & <more>,01:30:00\r\n";
    EXPECT_EQ(point.substr(point.size() - tail.size()), tail);

    AlbumTable quoted = SampleTable();
    quoted.songs[0].title = "Live; \"Paris\", 2026";
    const std::string comma = WriteAlbumCsv(AlbumSummaryRows(quoted), true);
    EXPECT_NE(comma.find("\r\nSong;Working time;Days;First day;Last day;Changed\r\n"), std::string::npos);
    EXPECT_NE(comma.find("\r\n\"Live; \"\"Paris\"\", 2026\";01:30:00;1;"), std::string::npos);
}

}  // namespace
}  // namespace korvane
