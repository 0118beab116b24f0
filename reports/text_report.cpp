/*
 * Builds the plain-text report line by line into one string: labelled project facts, translated
 * headings over a dashed rule, one line per row with any comment on the next line, then a rule,
 * the totals and one line per person. All table lines go through AppendCell with the same width
 * constants, so headings, rows and totals share columns; amounts follow the report's decimal-comma
 * setting.
 */
#include "reports/text_report.h"

#include "core/format.h"
#include "i18n/translate.h"
#include "reports/text_columns.h"

namespace korvane {
namespace {

// Column widths in code points: date, person, start, end (left-aligned),
// duration, hours, amount (right-aligned).
constexpr std::size_t kDateWidth = 12;
constexpr std::size_t kPersonWidth = 14;
constexpr std::size_t kClockWidth = 7;
constexpr std::size_t kDurationWidth = 10;
constexpr std::size_t kHoursWidth = 8;
constexpr std::size_t kAmountWidth = 12;
constexpr std::size_t kLeadWidth = kDateWidth + kPersonWidth + 2 * kClockWidth;  // 40
constexpr std::size_t kTableWidth = kLeadWidth + kDurationWidth + kHoursWidth + kAmountWidth;  // 70

}  // namespace

std::string WriteTextReport(const ReportData& report)
{
    const bool comma = report.decimalComma;
    const std::string rule = std::string(kTableWidth, '-') + "\n";
    std::string out;

    out += Translate("WORK REPORT");
    out += '\n';
    out += ReportLabel("Project") + report.projectName + "\n";
    out += ReportLabel("Hourly rate") + FormatAmount(comma, report.hourlyRate) + " " + report.reportCurrency +
           " / h\n";
    out += ReportLabel("Created") + report.created + "\n\n";

    AppendCell(out, PadRight(Translate("Date"), kDateWidth));
    AppendCell(out, PadRight(Translate("Person"), kPersonWidth));
    AppendCell(out, PadRight(Translate("Start"), kClockWidth));
    AppendCell(out, PadRight(Translate("End"), kClockWidth));
    AppendCell(out, PadLeft(Translate("Duration"), kDurationWidth));
    AppendCell(out, PadLeft(Translate("Hours"), kHoursWidth));
    AppendCell(out, PadLeft(Translate("Amount"), kAmountWidth));
    out += '\n';
    out += rule;

    for (const ReportRow& row : report.rows) {
        AppendCell(out, PadRight(row.date, kDateWidth));
        AppendCell(out, PadRight(row.person, kPersonWidth));
        AppendCell(out, PadRight(row.startText, kClockWidth));
        AppendCell(out, PadRight(row.endText, kClockWidth));
        AppendCell(out, PadLeft(row.durationText, kDurationWidth));
        AppendCell(out, PadLeft(FormatAmount(comma, row.hours), kHoursWidth));
        AppendCell(out, PadLeft(FormatAmount(comma, row.amount), kAmountWidth));
        out += '\n';
        if (!row.comment.empty()) {
            // The comment starts under the person column and is never cut, so a long one runs past
            // the 70 columns.
            out.append(kDateWidth, ' ');
            out += row.comment;
            out += '\n';
        }
    }

    out += rule;
    // Spans date, person, start and end, 40 code points, so the totals fall under their own
    // columns.
    AppendCell(out, PadRight(Translate("Total"), kLeadWidth));
    AppendCell(out, PadLeft(report.totalDuration, kDurationWidth));
    AppendCell(out, PadLeft(FormatAmount(comma, report.totalHours), kHoursWidth));
    // The currency shares the 12-wide amount column; a longer total overruns it and AppendCell
    // keeps it one space from the hours.
    AppendCell(out, PadLeft(FormatAmount(comma, report.totalAmount) + " " + report.reportCurrency, kAmountWidth));
    out += '\n';

    // Person lines end their hours under the hours column (code point 58).
    for (const PersonTotal& person : report.persons) {
        out += "  ";
        // Two spaces plus 38 make the 40 lead code points, and the 18-wide cell covers duration
        // and hours together.
        AppendCell(out, PadRight(person.name, kLeadWidth - 2));
        AppendCell(out, PadLeft(FormatAmount(comma, person.hours) + " h", kDurationWidth + kHoursWidth));
        out += '\n';
    }
    return out;
}

}  // namespace korvane
