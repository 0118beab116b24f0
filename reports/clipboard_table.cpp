#include "reports/clipboard_table.h"

#include "core/format.h"
#include "i18n/translate.h"

namespace korvane {
namespace {

// A free text must not break its line or shift its columns.
void AppendFlattened(std::string& out, const std::string& text)
{
    for (const char c : text)
        out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
}

}  // namespace

std::string WriteClipboardTable(const ReportData& report)
{
    const bool comma = report.decimalComma;
    std::string out;
    for (const char* key : {"Date", "Person", "Start", "End", "Duration", "Hours"}) {
        out += Translate(key);
        out += '\t';
    }
    out += std::string(Translate("Amount")) + " (" + report.sheetCurrency + ")\t";
    out += Translate("Comment");
    out += '\n';

    for (const ReportRow& row : report.rows) {
        out += row.date;
        out += '\t';
        AppendFlattened(out, row.person);
        out += '\t';
        out += row.startText;
        out += '\t';
        out += row.endText;
        out += '\t';
        out += row.durationText;
        out += '\t';
        out += FormatAmount(comma, row.hours);
        out += '\t';
        out += FormatAmount(comma, row.amount);
        out += '\t';
        AppendFlattened(out, row.comment);
        out += '\n';
    }

    out += Translate("Total");
    out += "\t\t\t\t";
    out += report.totalDuration;
    out += '\t';
    out += FormatAmount(comma, report.totalHours);
    out += '\t';
    out += FormatAmount(comma, report.totalAmount);
    out += "\t\n";
    return out;
}

}  // namespace korvane
