#include "core/album/album_workbook.h"

#include <algorithm>

#include "core/format.h"
#include "core/number_text.h"
#include "core/text_escape.h"
#include "core/work_log.h"
#include "i18n/translate.h"
#include "files/xlsx_reader.h"
#include "files/xlsx_parts.h"
#include "files/xml_text.h"
#include "files/zip_writer.h"

namespace korvane {
namespace {

#define KORVANE_XML_DECLARATION "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
#define KORVANE_OOXML "http://schemas.openxmlformats.org"
#define KORVANE_RELATIONSHIP KORVANE_OOXML "/officeDocument/2006/relationships"

constexpr std::string_view kDataSheet = "korvane";
constexpr std::string_view kMark = "KORVANE-ALBUM 1";
constexpr std::string_view kMarkPrefix = "KORVANE-ALBUM ";
constexpr std::string_view kSongRow = "S";
constexpr std::string_view kMoreLogRow = "+";
// Spreadsheet programs hold at most 32,767 characters in a cell; a song's
// log is cut into pieces below that, at character boundaries, one piece per
// row.
constexpr std::size_t kMaxCellBytes = 32000;

constexpr std::string_view kWorksheetStart =
    KORVANE_XML_DECLARATION "<worksheet xmlns=\"" KORVANE_OOXML "/spreadsheetml/2006/main\"><cols>";
constexpr std::string_view kWorksheetEnd = "</sheetData></worksheet>";

// Durations are fractions of a day shown as elapsed hours, so that a
// spreadsheet can add them up.
constexpr XlsxNumberFormat kElapsedHours{164, "[hh]:mm:ss"};

constexpr int kPlain = 0;
constexpr int kBold = 1;
constexpr int kDuration = 2;
constexpr int kBoldDuration = 3;

// Column widths in characters, from column A.
constexpr int kSummaryWidths[] = {36, 14, 8, 13, 13, 18};
constexpr int kWorkLogWidths[] = {30, 12, 16, 8, 8, 11, 40};
constexpr int kDataWidths[] = {4, 18, 24, 16, 12, 12, 60};

std::string WorkbookXml(std::string_view summaryName)
{
    std::string xml = KORVANE_XML_DECLARATION
        "<workbook xmlns=\"" KORVANE_OOXML "/spreadsheetml/2006/main\" xmlns:r=\"" KORVANE_RELATIONSHIP "\">"
        "<sheets><sheet name=\"";
    AppendXmlText(xml, summaryName);
    xml += "\" sheetId=\"1\" r:id=\"rId1\"/>"
           "<sheet name=\"Work log\" sheetId=\"2\" r:id=\"rId2\"/>"
           "<sheet name=\"";
    xml += kDataSheet;
    xml += "\" sheetId=\"3\" state=\"hidden\" r:id=\"rId3\"/></sheets></workbook>";
    return xml;
}

#undef KORVANE_XML_DECLARATION
#undef KORVANE_OOXML
#undef KORVANE_RELATIONSHIP

template <std::size_t N>
std::string WorksheetStart(const int (&widths)[N])
{
    std::string xml(kWorksheetStart);
    for (std::size_t i = 0; i < N; ++i) {
        const std::string column = std::to_string(i + 1);
        xml += "<col min=\"" + column + "\" max=\"" + column + "\" width=\"" +
               std::to_string(widths[i]) + "\" customWidth=\"1\"/>";
    }
    xml += "</cols><sheetData>";
    return xml;
}

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t LogBytes(const AlbumTable& table)
{
    std::size_t bytes = 0;
    for (const AlbumSong& song : table.songs)
        bytes += song.log.size();
    return bytes;
}

// Written with every digit it needs, so that each whole second reads back
// exactly and a column of them sums to whole seconds.
std::string DurationCell(int column, int row, double wholeSeconds, int style)
{
    return XlsxExactNumberCell(column, row, style, wholeSeconds / 86400.0);
}

std::string SummarySheet(const AlbumTable& table)
{
    std::string xml = WorksheetStart(kSummaryWidths);
    int row = 1;
    std::string cells;
    for (const AlbumSheetRow& sheetRow : AlbumSummaryRows(table)) {
        cells.clear();
        int column = 0;
        for (const AlbumSheetCell& cell : sheetRow) {
            switch (cell.kind) {
            case AlbumSheetCell::Kind::Text: cells += XlsxTextCell(column, row, cell.text); break;
            case AlbumSheetCell::Kind::Heading: cells += XlsxStyledTextCell(column, row, cell.text, kBold); break;
            case AlbumSheetCell::Kind::Duration: cells += DurationCell(column, row, cell.number, kDuration); break;
            case AlbumSheetCell::Kind::TotalDuration:
                cells += DurationCell(column, row, cell.number, kBoldDuration);
                break;
            case AlbumSheetCell::Kind::Count: cells += XlsxNumberCell(column, row, kPlain, cell.number); break;
            }
            ++column;
        }
        if (!cells.empty())
            xml += XlsxRow(row, cells);
        ++row;
    }
    xml += kWorksheetEnd;
    return xml;
}

// Every counted entry of every song (the entries the song's working time is
// made of), songs in title order, entries in time order. The largest part of
// the table: handed over in pieces, never held whole.
void WriteWorkLogSheet(const AlbumTable& table, const ZipWriter::PieceSink& put)
{
    constexpr std::size_t kPieceBytes = 256 * 1024;
    std::string xml = WorksheetStart(kWorkLogWidths);
    xml.reserve(kPieceBytes + 64 * 1024);
    std::string cells;
    int column = 0;
    for (const char* key : {"Song", "Date", "Person", "Start", "End", "Duration", "Comment"})
        cells += XlsxStyledTextCell(column++, 1, Translate(key), kBold);
    xml += XlsxRow(1, cells);

    int row = 2;
    for (const AlbumSong* song : SongsByTitle(table.songs)) {
        WorkLog log;
        ReadWorkLog(log, song->log);
        WorkLogSeconds durations(*song);
        for (const WorkLogEntry& entry : log.entries) {
            const double seconds = entry.end - entry.start;
            if (entry.deleted || !(seconds >= 1))
                continue;
            cells = XlsxTextCell(0, row, song->title);
            cells += XlsxTextCell(1, row, FormatLocalDate(entry.start, table.dateFormat));
            cells += XlsxTextCell(2, row, entry.user);
            cells += XlsxTextCell(3, row, FormatClockTime(entry.start));
            cells += XlsxTextCell(4, row, FormatClockTime(entry.end));
            cells += DurationCell(5, row, durations.Next(seconds), kDuration);
            cells += XlsxTextCell(6, row, entry.note);
            xml += XlsxRow(row++, cells);
            if (xml.size() >= kPieceBytes) {
                put(xml);
                xml.clear();
            }
        }
    }
    xml += kWorksheetEnd;
    put(xml);
}

std::string FixedText(double value)
{
    std::string text;
    AppendFixed3(text, value);
    return text;
}

// The fields of one song as the album text writes them (escaped, numbers with
// three decimals), one cell each; the log continues on "+" rows.
std::string DataSheet(const AlbumTable& table)
{
    std::string xml = WorksheetStart(kDataWidths);
    xml.reserve(LogBytes(table) + LogBytes(table) / 4 + table.songs.size() * 512 + 4096);
    xml += XlsxRow(1, XlsxTextCell(0, 1, kMark));
    int row = 2;
    std::string cells;
    for (const AlbumSong& song : table.songs) {
        cells = XlsxTextCell(0, row, kSongRow);
        cells += XlsxTextCell(1, row, EscapeField(song.id));
        cells += XlsxTextCell(2, row, EscapeField(song.title));
        cells += XlsxTextCell(3, row, FixedText(song.updated));
        cells += XlsxTextCell(4, row, FixedText(song.base));
        cells += XlsxTextCell(5, row, FixedText(song.extra));
        const std::string log = EscapeField(song.log);
        std::size_t at = 0;
        do {
            std::size_t length = std::min(kMaxCellBytes, log.size() - at);
            // Never between the bytes of one character; a longer run of
            // continuation bytes is no character and is cut anywhere.
            for (int back = 0; back < 3 && at + length < log.size() && IsContinuationByte(log[at + length]); ++back)
                --length;
            if (at > 0)
                cells = XlsxTextCell(0, row, kMoreLogRow);
            cells += XlsxTextCell(6, row, std::string_view(log).substr(at, length));
            xml += XlsxRow(row++, cells);
            at += length;
        } while (at < log.size());
    }
    xml += kWorksheetEnd;
    return xml;
}

// One song of the data sheet, gathered from its "S" row and the "+" rows
// after it, as an album-text line.
struct SongLine {
    std::string text;  // "S", id, title, the three numbers and the log, TAB-separated
    bool damaged = false;
};

const std::string* CellAt(const XlsxRowText& row, int column)
{
    for (const XlsxCellText& cell : row.cells) {
        if (cell.column == column)
            return &cell.text;
    }
    return nullptr;
}

}  // namespace

std::string WriteAlbumWorkbook(const AlbumTable& table, const std::function<bool()>& goOn)
{
    const auto goingOn = [&goOn] {
        if (goOn && !goOn())
            throw AlbumWorkbookGivenUp{};
    };
    // The song rows first: a table whose rows the reader would refuse is not
    // written at all, so that nobody's table turns unreadable.
    const std::string data = DataSheet(table);
    goingOn();
    if (data.size() > MaxXlsxInlineSheetBytes)
        return {};
    // Sheet names may not hold []:*?/\ and the translations hold none.
    const std::string summaryName = Translate("Album");
    ZipWriter zip;
    zip.AddDeflatedFile("[Content_Types].xml", XlsxContentTypes(3));
    zip.AddDeflatedFile("_rels/.rels", kXlsxPackageRels);
    zip.AddDeflatedFile("xl/workbook.xml", WorkbookXml(summaryName));
    zip.AddDeflatedFile("xl/_rels/workbook.xml.rels", XlsxWorkbookRels(3));
    zip.AddDeflatedFile("xl/worksheets/sheet1.xml", SummarySheet(table));
    zip.AddDeflatedFileWrittenBy("xl/worksheets/sheet2.xml", [&](const ZipWriter::PieceSink& put) {
        WriteWorkLogSheet(table, [&](std::string_view piece) {
            goingOn();
            put(piece);
        });
    });
    goingOn();
    zip.AddDeflatedFile("xl/worksheets/sheet3.xml", data);
    zip.AddDeflatedFile("xl/styles.xml", XlsxStyleSheet(kElapsedHours));
    std::string workbook = zip.Finish();
    if (workbook.size() > MaxAlbumTableBytes)
        return {};
    return workbook;
}

AlbumWorkbookRead ReadAlbumWorkbook(std::string_view file, std::vector<AlbumSong>& songs)
{
    songs.clear();
    std::vector<XlsxRowText> rows;
    if (ReadXlsxSheet(file, kDataSheet, rows) != XlsxSheetRead::Read || rows.empty() || rows[0].row != 1)
        return AlbumWorkbookRead::NotAlbum;
    const std::string* mark = CellAt(rows[0], 0);
    if (mark == nullptr || mark->compare(0, kMarkPrefix.size(), kMarkPrefix) != 0)
        return AlbumWorkbookRead::NotAlbum;

    // Each song's line is read as soon as its rows are gathered, and the
    // rows' texts are let go on the way, so that the table is held about
    // once, not as rows, lines and songs at the same time.
    AlbumSongCollector collector;
    SongLine line;
    bool inSong = false;
    const auto finishSong = [&] {
        AlbumSong song;
        if (inSong && !line.damaged && ReadAlbumLine(line.text, song))
            collector.Add(std::move(song));
        line = SongLine{};
    };
    for (std::size_t i = 1; i < rows.size(); ++i) {
        XlsxRowText& row = rows[i];
        const std::string* kind = CellAt(row, 0);
        if (kind == nullptr)
            continue;
        // Escaped fields never hold TAB, LF or CR: a cell with one was edited
        // by hand, and joining it would shift the fields.
        bool clean = true;
        for (const XlsxCellText& cell : row.cells)
            clean = clean && cell.text.find_first_of("\t\r\n") == std::string::npos;
        if (*kind == kSongRow) {
            finishSong();
            inSong = true;
            line.text = "S";
            for (int column = 1; column <= 6; ++column) {
                const std::string* field = CellAt(row, column);
                line.text += '\t';
                if (field != nullptr)
                    line.text += *field;
            }
            line.damaged = !clean;
        } else if (*kind == kMoreLogRow && inSong) {
            const std::string* log = CellAt(row, 6);
            if (log != nullptr)
                line.text += *log;
            line.damaged = line.damaged || !clean;
        }
        std::vector<XlsxCellText>().swap(row.cells);
    }
    finishSong();
    songs = collector.Take();
    return AlbumWorkbookRead::Album;
}

}  // namespace korvane
