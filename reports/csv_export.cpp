/*
 * Builds the CSV export in one string: a translated heading with the sheet currency, one line per
 * report row and a Total line. The decimalComma flag chooses both the number format and the
 * separator. The project name and the formatted hourly rate are made once, then repeated on every
 * line. Every line has ten fields: Date, Project, Person, Start, End, Duration, Hours, Rate,
 * Amount and Comment.
 */
#include "reports/csv_export.h"

#include "core/format.h"
#include "files/csv_field.h"
#include "i18n/translate.h"

namespace korvane {

std::string WriteCsvExport(const ReportData& report)
{
    const bool comma = report.decimalComma;
    // With a decimal comma the separator is ';', so an amount such as 1,5 stays one field.
    const char separator = comma ? ';' : ',';
    // Quoted once, because the same text goes on every line.
    const std::string project = QuoteCsvField(separator, report.projectName);
    const std::string rate = FormatAmount(comma, report.hourlyRate);

    // One pass to size the output: a long log would otherwise be copied
    // over and over as the text grows.
    std::size_t expected = 256 + project.size();
    for (const ReportRow& row : report.rows)
        expected += project.size() + rate.size() + row.date.size() + row.person.size() + row.startText.size() +
                    row.endText.size() + row.durationText.size() + row.comment.size() + 64;
    std::string out;
    out.reserve(expected);
    out += "\xEF\xBB\xBF";
    for (const char* key : {"Date", "Project", "Person", "Start", "End", "Duration", "Hours"}) {
        out += Translate(key);
        out += separator;
    }
    out += std::string(Translate("Rate")) + " (" + report.sheetCurrency + "/h)" + separator;
    out += std::string(Translate("Amount")) + " (" + report.sheetCurrency + ")" + separator;
    out += Translate("Comment");
    out += "\r\n";

    const auto field = [&out, separator](std::string_view text) {
        out += text;
        out += separator;
    };
    const auto amount = [&out, separator, comma](double value) {
        AppendAmount(out, comma, value);
        out += separator;
    };
    // Only person and comment pass through AppendCsvField; the other fields go in as they are.
    const auto quoted = [&out, separator](std::string_view text) {
        AppendCsvField(out, separator, text);
        out += separator;
    };
    for (const ReportRow& row : report.rows) {
        field(row.date);
        field(project);
        quoted(row.person);
        field(row.startText);
        field(row.endText);
        field(row.durationText);
        amount(row.hours);
        field(rate);
        amount(row.amount);
        // Comment is the last field, so no separator follows it.
        AppendCsvField(out, separator, row.comment);
        out += "\r\n";
    }

    field(Translate("Total"));
    field(project);
    // No person, start or end.
    out.append(3, separator);
    field(report.totalDuration);
    amount(report.totalHours);
    field(rate);
    // amount() ends with a separator, so the Comment field of the Total line is left empty.
    amount(report.totalAmount);
    out += "\r\n";
    return out;
}

}  // namespace korvane
