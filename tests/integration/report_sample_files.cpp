// Writes sample reports in every format for the real readers to check, and a
// manifest.json describing each one: the record it came from, its language
// and the translated labels the reader should find.
//
// Usage: report_sample_files OUTPUT_DIR

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "i18n/language.h"
#include "i18n/translate.h"
#include "reports/clipboard_table.h"
#include "reports/csv_export.h"
#include "reports/pdf_report.h"
#include "reports/text_report.h"
#include "reports/xlsx_workbook.h"
#include "files/fixed_number.h"
#include "tests/report_samples.h"

namespace {

using namespace korvane;

std::string Json(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        // The cast to unsigned char keeps bytes of 0x80 and above from comparing as negative
        // values on a platform where char is signed, so they are copied rather than escaped as
        // control bytes.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            // The buffer holds the six characters of the escape plus the terminating NUL.
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Numbers go through AppendFixed with 9 as its precision argument, so the manifest writes them the
// same way the project's own files do.
std::string Json(double value)
{
    std::string out;
    AppendFixed(out, value, 9);
    return out;
}

// Builds one JSON object with fixed field names, then a rows array and a persons array.
std::string Json(const ReportData& report)
{
    std::string out = "{\"projectName\":" + Json(report.projectName) + ",\"sheetCurrency\":" +
                      Json(report.sheetCurrency) + ",\"reportCurrency\":" + Json(report.reportCurrency) +
                      ",\"hourlyRate\":" + Json(report.hourlyRate) + ",\"totalHours\":" + Json(report.totalHours) +
                      ",\"totalAmount\":" + Json(report.totalAmount) + ",\"budgetHours\":" +
                      Json(report.budgetHours) + ",\"totalDuration\":" + Json(report.totalDuration) +
                      ",\"created\":" + Json(report.created) + ",\"footer\":" + Json(report.footer) +
                      ",\"decimalComma\":" + (report.decimalComma ? "true" : "false") +
                      ",\"logoWidth\":" + std::to_string(report.logo.width) +
                      ",\"logoHeight\":" + std::to_string(report.logo.height) + ",\"rows\":[";
    // Each element after the first gets a leading comma: i = 0 writes "{" and i = 1 writes ",{".
    for (std::size_t i = 0; i < report.rows.size(); ++i) {
        const ReportRow& row = report.rows[i];
        out += (i ? ",{" : "{");
        out += "\"date\":" + Json(row.date) + ",\"person\":" + Json(row.person) + ",\"startText\":" +
               Json(row.startText) + ",\"endText\":" + Json(row.endText) + ",\"durationText\":" +
               Json(row.durationText) + ",\"comment\":" + Json(row.comment) + ",\"hours\":" + Json(row.hours) +
               ",\"amount\":" + Json(row.amount) + "}";
    }
    out += "],\"persons\":[";
    for (std::size_t i = 0; i < report.persons.size(); ++i)
        out += (i ? ",{" : "{") + std::string("\"name\":") + Json(report.persons[i].name) +
               ",\"hours\":" + Json(report.persons[i].hours) + "}";
    return out + "]}";
}

// These keys are written to every manifest entry, each next to its translation.
const char* const kLabelKeys[] = {"Date",  "Project", "Person",      "Start",   "End",         "Duration",
                                  "Hours", "Rate",    "Amount",      "Comment", "Total",       "WORK REPORT",
                                  "Hourly rate", "Created", "Work Report", "Time budget", "Per person"};

// Calls Translate at the moment of each Write, so an entry's labels follow whatever language
// setting main has made before that Write.
std::string Labels()
{
    std::string out = "{";
    bool first = true;
    for (const char* key : kLabelKeys) {
        out += (first ? "" : ",") + Json(key) + ":" + Json(Translate(key));
        first = false;
    }
    return out + "}";
}

// Collects one manifest entry per written sample in memory; manifest.json exists only once Finish
// has run after the last Write.
class SampleWriter {
public:
    explicit SampleWriter(std::string directory) : directory_(std::move(directory)) {}

    // The manifest describes `shown`, the record as a reader should find it,
    // when the file's texts are not the ones it can show.
    void Write(const std::string& name, const std::string& kind, const std::string& language,
               const ReportData& report, const std::function<std::string(const ReportData&)>& writer,
               const ReportData* shown = nullptr)
    {
        // Binary mode writes the writer's bytes without newline translation. If opening fails, the
        // write is skipped and the check below throws.
        std::ofstream file(directory_ + "/" + name, std::ios::binary);
        const std::string bytes = writer(report);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file)
            throw std::runtime_error("cannot write " + name);
        // The labels always come from Labels(), while the report part falls back to the written
        // record when no shown record is given.
        entries_.push_back("{\"file\":" + Json(name) + ",\"kind\":" + Json(kind) + ",\"language\":" +
                           Json(language) + ",\"labels\":" + Labels() + ",\"report\":" +
                           Json(shown != nullptr ? *shown : report) + "}");
    }

    // Writes the entries as a JSON array, one per line, with a comma after each except the last;
    // three entries give "e0,\ne1,\ne2\n".
    void Finish()
    {
        std::ofstream manifest(directory_ + "/manifest.json", std::ios::binary);
        manifest << "[\n";
        for (std::size_t i = 0; i < entries_.size(); ++i)
            manifest << entries_[i] << (i + 1 < entries_.size() ? ",\n" : "\n");
        manifest << "]\n";
        // Stream errors are sticky, so a single check after all output catches a failure anywhere
        // in the file.
        if (!manifest)
            throw std::runtime_error("cannot write the manifest");
    }

private:
    std::string directory_;
    std::vector<std::string> entries_;
};

ReportData Sample(int rows, bool comments, bool logo, bool budget, bool decimalComma)
{
    testing::SampleOptions options;
    options.rows = rows;
    options.comments = comments;
    options.logo = logo;
    options.budget = budget;
    options.decimalComma = decimalComma;
    return testing::SampleReport(options);
}

// Free texts a spreadsheet program must give back exactly.
ReportData Awkward(bool decimalComma)
{
    // Rows 0 to 5 are changed below, so the sample is asked for six rows.
    ReportData report = Sample(6, true, false, false, decimalComma);
    report.projectName = "Nord; \"Live\", Vol. 2";
    report.rows[0].comment = "a\"b";
    report.rows[1].comment = "one; two, three";
    report.rows[2].comment = "line one\nline two";
    report.rows[3].comment = "\"quoted\"";
    report.rows[4].person = "Anna, \"Nana\"";
    // An empty comment sits next to the quoted ones, so a reader must keep it empty and not take a
    // neighbour's text.
    report.rows[5].comment = "";
    return report;
}

// Texts that are no valid XML as they stand: a project name from a legacy
// window title (Latin-1), a cut UTF-8 sequence, U+FFFF and control bytes; the
// rows after them must all reach the reader. `shown` gives the texts as the
// reader sees them.
ReportData Hostile(bool shown)
{
    // The UTF-8 bytes of U+FFFD, the replacement character.
    const std::string replacement = "\xEF\xBF\xBD";
    ReportData report = Sample(6, true, false, false, false);
    // In the shown form, each of the two Latin-1 bytes becomes one replacement character. U+FFFF
    // and the control bytes are dropped entirely, which leaves the two spaces in "no  character".
    report.projectName = shown ? "Caf" + replacement + " M" + replacement + "ller" : "Caf\xE9 M\xFCller";
    report.rows[0].comment = shown ? "cut " + replacement : "cut \xE2\x82";
    report.rows[1].comment = shown ? "no  character" : "no \xEF\xBF\xBF character";
    // The literal is split in two because "\x01a" would be read as a single hex escape that
    // swallows the letter a.
    report.rows[2].person = shown ? "Bea" : "Be\x01" "a\x1B";
    report.rows[3].comment = shown ? "bell" : "be\x07ll\x0B";
    return report;
}

}  // namespace

int main(int argc, char** argv)
{
    // A wrong argument count exits with 2, apart from the exception paths that Write and Finish
    // can take.
    if (argc != 2) {
        std::cerr << "usage: report_sample_files OUTPUT_DIR\n";
        return 2;
    }
    // create_directories does not fail when the folder already exists.
    std::filesystem::create_directories(argv[1]);
    SampleWriter out(argv[1]);
    const char* const codes[] = {"en", "de", "es", "fr", "it"};

    // Set before the first Write, because Labels translates at Write time.
    LanguageChoice = 1;  // English unless a sample says otherwise
    out.Write("awkward_comma.csv", "csv", "en", Awkward(true), WriteCsvExport);
    out.Write("awkward_point.csv", "csv", "en", Awkward(false), WriteCsvExport);
    out.Write("awkward.tsv", "table", "en", Awkward(true), WriteClipboardTable);

    out.Write("book_sample.xlsx", "xlsx", "en", Sample(25, true, false, false, true), WriteXlsxWorkbook);
    // A default ReportData with no rows and empty texts.
    out.Write("book_empty.xlsx", "xlsx", "en", ReportData{}, WriteXlsxWorkbook);
    out.Write("book_awkward.xlsx", "xlsx", "en", Awkward(false), WriteXlsxWorkbook);
    const ReportData hostileShown = Hostile(true);
    // hostileShown is declared before this call and stays in scope until main returns, so the
    // pointer Write receives is valid for the whole call.
    out.Write("book_hostile.xlsx", "xlsx", "en", Hostile(false), WriteXlsxWorkbook, &hostileShown);

    // The cases cover 0, 1, 28, 29 and 500 rows with different mixes of comments, logo and budget,
    // all in English and with decimal points.
    struct PdfCase {
        const char* name;
        int rows;
        bool comments;
        bool logo;
        bool budget;
    } pdfCases[] = {
        {"pdf_0.pdf", 0, false, false, false},       {"pdf_0_all.pdf", 0, true, true, true},
        {"pdf_1.pdf", 1, false, false, false},       {"pdf_1_all.pdf", 1, true, true, true},
        {"pdf_28.pdf", 28, false, false, false},     {"pdf_28_budget.pdf", 28, false, false, true},
        {"pdf_29.pdf", 29, false, true, false},      {"pdf_29_comments.pdf", 29, true, false, false},
        {"pdf_500.pdf", 500, false, false, false},   {"pdf_500_all.pdf", 500, true, true, true},
    };
    for (const PdfCase& c : pdfCases)
        out.Write(c.name, "pdf", "en", Sample(c.rows, c.comments, c.logo, c.budget, false), WritePdfReport);

    // language runs from 1 to 5 and picks codes[language - 1], so 1 gives "en" and 5 gives "it".
    // Only English uses a decimal point; the other four languages use a decimal comma.
    for (unsigned language = 1; language <= 5; ++language) {
        LanguageChoice = language;
        const std::string code = codes[language - 1];
        // One record is shared by all five formats of a language, so the formats can be compared
        // against the same data.
        const ReportData report = Sample(4, true, true, true, language != 1);
        out.Write("lang_" + code + ".csv", "csv", code, report, WriteCsvExport);
        out.Write("lang_" + code + ".tsv", "table", code, report, WriteClipboardTable);
        out.Write("lang_" + code + ".txt", "text", code, report, WriteTextReport);
        out.Write("lang_" + code + ".xlsx", "xlsx", code, report, WriteXlsxWorkbook);
        out.Write("lang_" + code + ".pdf", "pdf", code, report, WritePdfReport);
    }
    // Runs last, so the manifest lists every sample written above.
    out.Finish();
    return 0;
}
