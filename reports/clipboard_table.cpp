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

// The duration, hours and amount columns, each closed by its TAB: a row's and
// the total's figures stand in the same columns.
void AppendFigures(std::string& out, const std::string& duration, double hours, double amount, bool comma)
{
    out += duration;
    out += '\t';
    AppendAmount(out, comma, hours);
    out += '\t';
    AppendAmount(out, comma, amount);
    out += '\t';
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
        AppendFigures(out, row.durationText, row.hours, row.amount, comma);
        AppendFlattened(out, row.comment);
        out += '\n';
    }

    out += Translate("Total");
    out += "\t\t\t\t";
    AppendFigures(out, report.totalDuration, report.totalHours, report.totalAmount, comma);
    out += '\n';
    return out;
}

}  // namespace korvane
