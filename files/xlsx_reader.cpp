/*
 * Reads the cell texts of one named sheet from an .xlsx package held in memory. ReadXlsxSheet
 * follows the package relationships to the workbook part, matches the sheet name in the workbook's
 * sheet list to a relationship id, and resolves that relationship's target to the sheet part. If
 * the workbook's relationships name a shared strings part, it is parsed first, so that SheetReader
 * can turn index cells into their text. One HeldBytes is handed to both readers, so strings and
 * cells count against one budget. A reader that passes a limit stops its parse, and ReadXlsxSheet
 * then answers NotWorkbook.
 */
#include "files/xlsx_reader.h"

#include <cstdlib>
#include <utility>

#include "files/ooxml_escape.h"
#include "files/xml_reader.h"
#include "files/zip_reader.h"

namespace korvane {
namespace {

// ColumnOf refuses any letter value above this, so the highest column index it yields is 16383.
constexpr int kMaxColumns = 16384;    // XFD
// RowOf accepts row numbers from 1 up to this value only.
constexpr int kMaxRows = 1048576;

// The running total of what one sheet's reading holds, shared by the readers
// of its shared strings and of its cells.
class HeldBytes {
public:
    // False, and nothing more may be taken, once the total would pass the
    // limit.
    bool Take(std::size_t bytes)
    {
        // Comparing against the room left instead of computing held_ + bytes cannot overflow, and
        // held_ never passes the limit, so the subtraction cannot wrap. Once exceeded_ is set,
        // every later Take fails, even one of zero bytes.
        if (exceeded_ || bytes > MaxXlsxHeldBytes - held_) {
            exceeded_ = true;
            return false;
        }
        held_ += bytes;
        return true;
    }

private:
    std::size_t held_ = 0;
    bool exceeded_ = false;
};

bool EndsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Keeps the trailing slash so that ResolveTarget can simply prepend it: "xl/workbook.xml" gives
// "xl/", and a name with no slash (the package root) gives "".
std::string FolderOf(std::string_view part)
{
    const std::size_t slash = part.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

// A relationship target relative to the folder of its source part, or
// absolute from the package root, as a part name without the leading "/".
// Empty when ".." climbs above the root.
std::string ResolveTarget(std::string_view sourceFolder, std::string_view target)
{
    // With folder "xl/", the target "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml",
    // while "/xl/styles.xml" loses its slash and ignores the folder.
    std::string joined = !target.empty() && target[0] == '/' ? std::string(target.substr(1))
                                                             : std::string(sourceFolder) + std::string(target);
    std::vector<std::string_view> segments;
    std::string_view rest = joined;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        // Empty segments from doubled or trailing slashes are dropped, and so are "." segments.
        if (segment.empty() || segment == ".")
            continue;
        // ".." removes the previous segment, so "xl/" + "../docProps/app.xml" gives
        // "docProps/app.xml". A ".." with nothing left to remove returns empty, which callers take
        // as failure.
        if (segment == "..") {
            if (segments.empty())
                return {};
            segments.pop_back();
            continue;
        }
        segments.push_back(segment);
    }
    std::string part;
    for (const std::string_view segment : segments) {
        if (!part.empty())
            part += '/';
        part += segment;
    }
    return part;
}

struct Relationship {
    std::string id;
    std::string type;
    std::string target;
};

// relationshipId is matched against Relationship::id in the workbook's relationships.
struct SheetEntry {
    std::string name;
    std::string relationshipId;
};

// Hands the attributes of every element called `element` to `take`: a
// relationships part and the workbook's sheet list are flat lists of one
// element each, and nothing else in them matters here.
template <typename Take>
class ElementListReader final : public XmlReader {
public:
    // Only a view of the element name is kept, so the name must outlive the reader; the callers
    // here pass string literals.
    ElementListReader(std::string_view element, Take take) : element_(element), take_(std::move(take)) {}

private:
    void Start(std::string_view name, const char** attributes) override
    {
        if (name == element_)
            take_(attributes);
    }
    void End(std::string_view) override {}

    std::string_view element_;
    Take take_;
};

// Text of <t> elements inside a string item (<si> of the shared strings, <is>
// of an inline cell), leaving out the phonetic runs <rPh> that some
// programs add for East Asian text.
class RichTextCollector {
public:
    // phoneticDepth_ counts nested <rPh> elements, so a <t> anywhere inside one is skipped. Reset
    // is called at each new item or cell, so that state left by a malformed earlier item does not
    // carry over.
    void Start(std::string_view name)
    {
        if (name == "rPh")
            ++phoneticDepth_;
        else if (name == "t" && phoneticDepth_ == 0)
            inText_ = true;
    }
    void End(std::string_view name)
    {
        if (name == "rPh" && phoneticDepth_ > 0)
            --phoneticDepth_;
        else if (name == "t")
            inText_ = false;
    }
    void Text(std::string_view text, std::string& out) const
    {
        if (inText_)
            out += text;
    }
    void Reset()
    {
        phoneticDepth_ = 0;
        inText_ = false;
    }

private:
    int phoneticDepth_ = 0;
    bool inText_ = false;
};

class SharedStringsReader final : public XmlReader {
public:
    explicit SharedStringsReader(HeldBytes& held) : held_(held) {}

    std::vector<std::string> strings;

private:
    void Start(std::string_view name, const char**) override
    {
        // Entering an item clears the text and collector state; other elements are forwarded to
        // the collector only while inside an item.
        if (name == "si") {
            inItem_ = true;
            current_.clear();
            collector_.Reset();
        } else if (inItem_) {
            collector_.Start(name);
        }
    }
    void End(std::string_view name) override
    {
        if (name == "si") {
            // Every item is pushed, even an empty one, so that a string's position in the vector
            // stays equal to the index that cells use. Each one costs its text plus a string
            // object. Stopping here fails the parse.
            std::string text = DecodeOoxmlText(current_);
            if (strings.size() == MaxXlsxSharedStrings || !held_.Take(sizeof(std::string) + text.size())) {
                Stop();
                return;
            }
            strings.push_back(std::move(text));
            current_.clear();
            inItem_ = false;
        } else if (inItem_) {
            collector_.End(name);
        }
    }
    void Text(std::string_view text) override
    {
        if (inItem_)
            collector_.Text(text, current_);
        // A text longer than the whole budget could never be taken, so the parse ends now instead
        // of gathering it to its end.
        if (current_.size() > MaxXlsxHeldBytes)
            Stop();
    }

    HeldBytes& held_;
    RichTextCollector collector_;
    std::string current_;
    bool inItem_ = false;
};

// "B12" -> column 1; the row digits are ignored. -1 when there are no
// letters or the column lies beyond XFD.
int ColumnOf(const char* reference)
{
    // "B12" stops at '1' and yields 2 - 1 = 1, and "AA1" yields 26*1 + 1 - 1 = 26. A fourth letter
    // is refused before the value can grow. "XFD" gives (24*26 + 6)*26 + 4 = 16384, which is index
    // 16383. Only uppercase letters count.
    int column = 0;
    int letters = 0;
    for (const char* c = reference; *c >= 'A' && *c <= 'Z'; ++c) {
        column = column * 26 + (*c - 'A' + 1);
        if (++letters > 3)
            return -1;
    }
    return letters == 0 || column > kMaxColumns ? -1 : column - 1;
}

int RowOf(const char* text)
{
    char* end = nullptr;
    // The whole attribute must be a number, and the range check rejects "0" and negative values
    // that strtol would accept.
    const long row = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && row >= 1 && row <= kMaxRows ? static_cast<int>(row) : -1;
}

// The index of a shared-string cell; -1 unless the value is plain digits.
long SharedStringIndex(const std::string& value)
{
    // At most nine digits keeps the value below 10^9, which fits a long. A sign, a space or an
    // empty value gives -1, and the cell then reads as empty.
    if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::strtol(value.c_str(), nullptr, 10);
}

class SheetReader final : public XmlReader {
public:
    SheetReader(const std::vector<std::string>& sharedStrings, HeldBytes& held, std::vector<XlsxRowText>& rows)
        : sharedStrings_(sharedStrings), held_(held), rows_(rows)
    {
    }

private:
    void Start(std::string_view name, const char** attributes) override
    {
        if (name == "row") {
            // Every row costs a row record, even one with no cells, so a file of empty rows still
            // runs into a limit.
            if (rows_.size() == MaxXlsxRows || !held_.Take(sizeof(XlsxRowText))) {
                Stop();
                return;
            }
            const char* reference = Attribute(attributes, "r");
            const int row = reference != nullptr ? RowOf(reference) : -1;
            // A missing or invalid r takes the row after the previous one; since lastRow_ starts
            // at 0, the first such row is row 1.
            rows_.push_back({row > 0 ? row : lastRow_ + 1, {}});
            lastRow_ = rows_.back().row;
            // Resetting to -1 makes the first cell of the row that has no usable reference column
            // 0.
            lastColumn_ = -1;
            inRow_ = true;
        } else if (name == "c" && inRow_) {
            const char* reference = Attribute(attributes, "r");
            const int column = reference != nullptr ? ColumnOf(reference) : -1;
            // A cell with no usable reference takes the column after the previous cell, even when
            // that cell turned out empty.
            column_ = column >= 0 ? column : lastColumn_ + 1;
            lastColumn_ = column_;
            const char* type = Attribute(attributes, "t");
            // Only t="s" goes through the shared-string table. Numbers, formula results and other
            // types keep the text of <v> as written, and inline strings keep their <t> text.
            sharedString_ = type != nullptr && std::string_view(type) == "s";
            text_.clear();
            inCell_ = true;
            collector_.Reset();
        } else if (inCell_) {
            if (name == "v")
                inValue_ = true;
            else if (name == "is")
                inInline_ = true;
            else if (inInline_)
                collector_.Start(name);
        }
    }

    void End(std::string_view name) override
    {
        // The flags for v, is and row are cleared whatever element they were in, so a stray end
        // tag cannot leave text gathering switched on.
        if (name == "row") {
            inRow_ = false;
        } else if (name == "c" && inCell_) {
            inCell_ = false;
            FinishCell();
        } else if (name == "v") {
            inValue_ = false;
        } else if (name == "is") {
            inInline_ = false;
        } else if (inInline_) {
            collector_.End(name);
        }
    }

    void Text(std::string_view text) override
    {
        if (inValue_)
            text_ += text;
        else if (inInline_)
            collector_.Text(text, text_);
        // One text that could never be held is not gathered to its end.
        if (text_.size() > MaxXlsxHeldBytes)
            Stop();
    }

    void FinishCell()
    {
        std::string text;
        // An index that is not plain digits, or that lies past the table, leaves the cell empty.
        // The string is copied into each cell that uses it, and each copy is counted.
        if (sharedString_) {
            const long index = SharedStringIndex(text_);
            if (index >= 0 && static_cast<std::size_t>(index) < sharedStrings_.size())
                text = sharedStrings_[static_cast<std::size_t>(index)];
        } else {
            // Decoding is needed only when the "_x" escape prefix is present; otherwise the text
            // is moved without a copy.
            text = text_.find("_x") == std::string::npos ? std::move(text_) : DecodeOoxmlText(text_);
        }
        text_.clear();
        // Empty cells are not stored, but they still advanced lastColumn_.
        if (text.empty())
            return;
        if (!held_.Take(sizeof(XlsxCellText) + text.size())) {
            Stop();
            return;
        }
        // rows_ cannot be empty here, because a cell starts only while inRow_, and inRow_ is set
        // only after a row was pushed.
        rows_.back().cells.push_back({column_, std::move(text)});
    }

    const std::vector<std::string>& sharedStrings_;
    HeldBytes& held_;
    std::vector<XlsxRowText>& rows_;
    RichTextCollector collector_;
    std::string text_;
    int lastRow_ = 0;
    int lastColumn_ = -1;
    int column_ = 0;
    bool sharedString_ = false;
    bool inRow_ = false;
    bool inCell_ = false;
    bool inValue_ = false;
    bool inInline_ = false;
};

bool ReadRelationships(const ZipReader& zip, std::string_view part, std::vector<Relationship>& out)
{
    const std::string folder = FolderOf(part);
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and the package root "" gives
    // "_rels/.rels".
    const std::string relsPart = folder + "_rels/" + std::string(part.substr(folder.size())) + ".rels";
    std::string xml;
    std::vector<Relationship> relationships;
    ElementListReader reader("Relationship", [&relationships](const char** attributes) {
        const char* mode = XmlReader::Attribute(attributes, "TargetMode");
        // External targets are not part names in the package, so they are left out.
        if (mode != nullptr && std::string_view(mode) == "External")
            return;
        const char* id = XmlReader::Attribute(attributes, "Id");
        const char* type = XmlReader::Attribute(attributes, "Type");
        const char* target = XmlReader::Attribute(attributes, "Target");
        if (id != nullptr && type != nullptr && target != nullptr)
            relationships.push_back({id, type, target});
    });
    if (!zip.Extract(relsPart, xml) || !reader.Parse(xml))
        return false;
    // out is replaced only when the part extracted and parsed.
    out = std::move(relationships);
    return true;
}

const Relationship* FindByType(const std::vector<Relationship>& relationships, std::string_view typeTail)
{
    // The first match in file order wins.
    for (const Relationship& relationship : relationships) {
        if (EndsWith(relationship.type, typeTail))
            return &relationship;
    }
    return nullptr;
}

}  // namespace

XlsxSheetRead ReadXlsxSheet(std::string_view file, std::string_view sheetName, std::vector<XlsxRowText>& rows)
{
    // rows is empty after every result except Read: early returns come before any row is added,
    // and a failed sheet parse clears it again.
    rows.clear();
    const ZipReader zip(file);
    if (!zip.Valid())
        return XlsxSheetRead::NotWorkbook;

    // The package's own relationships name the workbook part; the transitional
    // and the strict vocabularies both end the type in "/officeDocument".
    std::vector<Relationship> packageRelationships;
    if (!ReadRelationships(zip, "", packageRelationships))
        return XlsxSheetRead::NotWorkbook;
    const Relationship* document = FindByType(packageRelationships, "/officeDocument");
    if (document == nullptr)
        return XlsxSheetRead::NotWorkbook;
    // The package's relationships sit at the root, so the target resolves from there.
    const std::string workbookPart = ResolveTarget("", document->target);

    std::string xml;
    std::vector<SheetEntry> sheets;
    ElementListReader workbook("sheet", [&sheets](const char** attributes) {
        // The relationship id is the namespaced "id"; the sheet has no other.
        const char* name = XmlReader::Attribute(attributes, "name");
        const char* id = XmlReader::Attribute(attributes, "id");
        if (name != nullptr && id != nullptr)
            sheets.push_back({name, id});
    });
    std::vector<Relationship> workbookRelationships;
    // An empty part name means the target climbed above the root.
    if (workbookPart.empty() || !zip.Extract(workbookPart, xml) || !workbook.Parse(xml) ||
        !ReadRelationships(zip, workbookPart, workbookRelationships))
        return XlsxSheetRead::NotWorkbook;
    const std::string folder = FolderOf(workbookPart);

    std::string sheetPart;
    // Only the first sheet whose name matches exactly (case included) is used. If no relationship
    // carries its id, sheetPart stays empty and the answer is NoSuchSheet. If several do, the last
    // one wins.
    for (const SheetEntry& sheet : sheets) {
        if (sheet.name != sheetName)
            continue;
        for (const Relationship& relationship : workbookRelationships) {
            if (relationship.id == sheet.relationshipId)
                sheetPart = ResolveTarget(folder, relationship.target);
        }
        break;
    }
    if (sheetPart.empty())
        return XlsxSheetRead::NoSuchSheet;

    // The shared strings take their share of the budget before any cell is read.
    HeldBytes held;
    SharedStringsReader sharedStrings(held);
    // A workbook without shared strings is accepted; the table stays empty and every t="s" cell
    // then reads as empty.
    if (const Relationship* strings = FindByType(workbookRelationships, "/sharedStrings")) {
        const std::string stringsPart = ResolveTarget(folder, strings->target);
        if (stringsPart.empty() || !zip.Extract(stringsPart, xml) || !sharedStrings.Parse(xml))
            return XlsxSheetRead::NotWorkbook;
    }

    SheetReader sheet(sharedStrings.strings, held, rows);
    // Rows gathered before a failure or a stop are not handed back.
    if (!zip.Extract(sheetPart, xml) || !sheet.Parse(xml)) {
        rows.clear();
        return XlsxSheetRead::NotWorkbook;
    }
    return XlsxSheetRead::Read;
}

}  // namespace korvane
