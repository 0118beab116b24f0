/*
 * Builds the fixed XML parts of an xlsx package and the XML of single cells and rows. The package
 * relationships point at xl/workbook.xml. XlsxContentTypes and XlsxWorkbookRels take the same
 * sheet count and name worksheets/sheet1.xml onward in both, and they give styles.xml the
 * relationship id after the last sheet. XlsxStyleSheet defines four cell styles whose indices the
 * cell builders take as their style argument. Each cell is built as its own string, and XlsxRow
 * wraps the joined cells.
 */
#include "files/xlsx_parts.h"

#include <charconv>

#include "files/fixed_number.h"
#include "files/ooxml_escape.h"

namespace korvane {

#define KORVANE_XML_DECLARATION "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
#define KORVANE_OOXML "http://schemas.openxmlformats.org"

const std::string_view kXlsxPackageRels =
    KORVANE_XML_DECLARATION
    "<Relationships xmlns=\"" KORVANE_OOXML "/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"" KORVANE_OOXML "/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/>"
    "</Relationships>";


std::string XlsxContentTypes(int sheets)
{
    std::string xml = KORVANE_XML_DECLARATION
        "<Types xmlns=\"" KORVANE_OOXML "/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    // Every sheet part needs its own Override; for example, 2 sheets give entries for sheet1.xml
    // and sheet2.xml.
    for (int sheet = 1; sheet <= sheets; ++sheet)
        xml += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(sheet) +
               ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    xml += "<Override PartName=\"/xl/styles.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
           "</Types>";
    return xml;
}

std::string XlsxWorkbookRels(int sheets)
{
    std::string xml = KORVANE_XML_DECLARATION "<Relationships xmlns=\"" KORVANE_OOXML "/package/2006/relationships\">";
    for (int sheet = 1; sheet <= sheets; ++sheet) {
        const std::string number = std::to_string(sheet);
        xml += "<Relationship Id=\"rId" + number + "\" Type=\"" KORVANE_OOXML
               "/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet" + number + ".xml\"/>";
    }
    // With 3 sheets, the styles relationship gets rId4, after the sheets' rId1 to rId3, so the ids
    // never clash.
    xml += "<Relationship Id=\"rId" + std::to_string(sheets + 1) + "\" Type=\"" KORVANE_OOXML
           "/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
           "</Relationships>";
    return xml;
}

std::string XlsxStyleSheet(const XlsxNumberFormat& numbers)
{
    const std::string id = std::to_string(numbers.id);
    std::string xml = KORVANE_XML_DECLARATION "<styleSheet xmlns=\"" KORVANE_OOXML "/spreadsheetml/2006/main\">";
    // Without a code, no custom format is declared, yet the two numeric styles below still refer
    // to numbers.id.
    if (!numbers.code.empty()) {
        xml += "<numFmts count=\"1\"><numFmt numFmtId=\"" + id + "\" formatCode=\"";
        xml += numbers.code;
        xml += "\"/></numFmts>";
    }
    // Font 0 is regular and font 1 is bold; the two fills are the usual none and gray125 pair that
    // spreadsheet programs expect first.
    xml += "<fonts count=\"2\">"
           "<font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
           "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font>"
           "</fonts>"
           "<fills count=\"2\">"
           "<fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill>"
           "</fills>"
           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
           "<cellXfs count=\"4\">"
           "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
           "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>";
    // The cell style indices are 0 plain, 1 bold, 2 the number format, and 3 bold with the number
    // format; the count="4" above must stay in step with them.
    xml += "<xf numFmtId=\"" + id + "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>";
    xml += "<xf numFmtId=\"" + id + "\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\" "
           "applyFont=\"1\"/>";
    xml += "</cellXfs>"
           "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
           "</styleSheet>";
    return xml;
}

#undef KORVANE_XML_DECLARATION
#undef KORVANE_OOXML

namespace {

// Style index 0 is the plain xf, which a cell without an s attribute uses anyway.
constexpr int kPlain = 0;

// <c r="REF" with its reference; the caller adds the rest of the start tag.
void AppendCellStart(std::string& out, int column, int row)
{
    out += "<c r=\"";
    out += CellRef(column, row);
    out += '"';
}

void AppendStyle(std::string& out, int style)
{
    out += " s=\"";
    out += std::to_string(style);
    out += '"';
}

// <c r="REF" s="STYLE"><f>FORMULA</f><v>VALUE</v></c>, without the formula
// element when there is no formula.
std::string ValueCell(int column, int row, int style, std::string_view formula, std::string_view value)
{
    // Without a t attribute the cell is numeric, so value must be a number written as text.
    std::string cell;
    AppendCellStart(cell, column, row);
    AppendStyle(cell, style);
    cell += '>';
    if (!formula.empty()) {
        cell += "<f>";
        cell += formula;
        cell += "</f>";
    }
    cell += "<v>";
    cell += value;
    cell += "</v></c>";
    return cell;
}

}  // namespace

std::string CellRef(int column, int row)
{
    // Column 0 is 'A'; for example, column 2 at row 5 gives "C5".
    std::string ref(1, static_cast<char>('A' + column));
    ref += std::to_string(row);
    return ref;
}

std::string XlsxTextCell(int column, int row, std::string_view text)
{
    return XlsxStyledTextCell(column, row, text, kPlain);
}

std::string XlsxStyledTextCell(int column, int row, std::string_view text, int style)
{
    std::string cell;
    // Room for the markup around the text; escaping can still make the string grow.
    cell.reserve(text.size() + 64);
    AppendCellStart(cell, column, row);
    // An inline string keeps the text inside the cell, so the package needs no shared-strings
    // part.
    cell += " t=\"inlineStr\"";
    // Style 0 is left out, since a cell without s already gets it.
    if (style != kPlain)
        AppendStyle(cell, style);
    // xml:space="preserve" keeps the text's leading and trailing spaces.
    cell += "><is><t xml:space=\"preserve\">";
    AppendOoxmlText(cell, text);
    cell += "</t></is></c>";
    return cell;
}

std::string XlsxNumberCell(int column, int row, int style, double value)
{
    std::string text;
    // Six decimals: 9.5 is written as "9.500000", and digits past the sixth are rounded away.
    AppendFixed(text, value, 6);
    return ValueCell(column, row, style, {}, text);
}

std::string XlsxExactNumberCell(int column, int row, int style, double value)
{
    // The shortest round trip of a double needs at most 24 characters.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return ValueCell(column, row, style, {}, std::string_view(text, static_cast<std::size_t>(written.ptr - text)));
}

std::string XlsxFormulaCell(int column, int row, std::string_view formula, int style, double cached)
{
    std::string text;
    // The cached value is what readers show before they recalculate the formula, and it is written
    // as XlsxNumberCell writes its value.
    AppendFixed(text, cached, 6);
    return ValueCell(column, row, style, formula, text);
}

std::string XlsxRow(int row, std::string_view cells)
{
    // The row's r must match the row number in each cell reference inside it.
    std::string xml = "<row r=\"" + std::to_string(row) + "\">";
    xml += cells;
    xml += "</row>";
    return xml;
}

}  // namespace korvane
