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

    out += PadRight(Translate("Date"), kDateWidth);
    out += PadRight(Translate("Person"), kPersonWidth);
    out += PadRight(Translate("Start"), kClockWidth);
    out += PadRight(Translate("End"), kClockWidth);
    out += PadLeft(Translate("Duration"), kDurationWidth);
    out += PadLeft(Translate("Hours"), kHoursWidth);
    out += PadLeft(Translate("Amount"), kAmountWidth);
    out += '\n';
    out += rule;

    for (const ReportRow& row : report.rows) {
        out += PadRight(row.date, kDateWidth);
        out += PadRight(row.person, kPersonWidth);
        out += PadRight(row.startText, kClockWidth);
        out += PadRight(row.endText, kClockWidth);
        out += PadLeft(row.durationText, kDurationWidth);
        out += PadLeft(FormatAmount(comma, row.hours), kHoursWidth);
        out += PadLeft(FormatAmount(comma, row.amount), kAmountWidth);
        out += '\n';
        if (!row.comment.empty()) {
            out.append(kDateWidth, ' ');
            out += row.comment;
            out += '\n';
        }
    }

    out += rule;
    out += PadRight(Translate("Total"), kLeadWidth);
    out += PadLeft(report.totalDuration, kDurationWidth);
    out += PadLeft(FormatAmount(comma, report.totalHours), kHoursWidth);
    out += PadLeft(FormatAmount(comma, report.totalAmount) + " " + report.reportCurrency, kAmountWidth);
    out += '\n';

    // Person lines end their hours under the hours column (code point 58).
    for (const PersonTotal& person : report.persons) {
        out += "  ";
        out += PadRight(person.name, kLeadWidth - 2);
        out += PadLeft(FormatAmount(comma, person.hours) + " h", kDurationWidth + kHoursWidth);
        out += '\n';
    }
    return out;
}

}  // namespace korvane
