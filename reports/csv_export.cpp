#include "reports/csv_export.h"

#include "core/format.h"
#include "i18n/translate.h"

namespace korvane {

std::string QuoteCsvField(char separator, std::string_view text)
{
    if (text.find_first_of(std::string{separator, '"', '\n', '\r'}) == std::string_view::npos)
        return std::string(text);
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string WriteCsvExport(const ReportData& report)
{
    const bool comma = report.decimalComma;
    const char separator = comma ? ';' : ',';
    const std::string project = QuoteCsvField(separator, report.projectName);
    const std::string rate = FormatAmount(comma, report.hourlyRate);

    std::string out = "\xEF\xBB\xBF";
    for (const char* key : {"Date", "Project", "Person", "Start", "End", "Duration", "Hours"}) {
        out += Translate(key);
        out += separator;
    }
    out += std::string(Translate("Rate")) + " (" + report.sheetCurrency + "/h)" + separator;
    out += std::string(Translate("Amount")) + " (" + report.sheetCurrency + ")" + separator;
    out += Translate("Comment");
    out += "\r\n";

    for (const ReportRow& row : report.rows) {
        const std::string fields[] = {
            row.date,
            project,
            QuoteCsvField(separator, row.person),
            row.startText,
            row.endText,
            row.durationText,
            FormatAmount(comma, row.hours),
            rate,
            FormatAmount(comma, row.amount),
            QuoteCsvField(separator, row.comment),
        };
        for (const std::string& field : fields) {
            out += field;
            out += separator;
        }
        out.back() = '\r';
        out += '\n';
    }

    out += Translate("Total");
    out += separator;
    out += project;
    out.append(4, separator);
    out += report.totalDuration;
    out += separator;
    out += FormatAmount(comma, report.totalHours);
    out += separator;
    out += rate;
    out += separator;
    out += FormatAmount(comma, report.totalAmount);
    out += separator;
    out += "\r\n";
    return out;
}

}  // namespace korvane
