#pragma once

#include <string>
#include <vector>

#include "core/logo_image.h"

namespace korvane {

// One work-log line of a report, every text already formatted for display.
struct ReportRow {
    std::string date;
    std::string person;
    std::string startText;
    std::string endText;
    std::string durationText;
    std::string comment;
    double hours = 0;
    double amount = 0;
};

// One per-person line; writers derive the amount from the report's rate.
struct PersonTotal {
    std::string name;
    double hours = 0;
};

// The snapshot every report writer reads. Filled under the core's lock and
// then owned by the editor, so writers never touch the live core. Writers rely
// on it being consistent: each row's amount is its hours times hourlyRate and
// the totals are the sums of the rows; date, clock, duration texts and
// sheetCurrency hold no separator (";", ",", quote, TAB, CR, LF).
struct ReportData {
    std::string projectName;
    std::string sheetCurrency;   // CSV, clipboard table, workbook
    std::string reportCurrency;  // PDF, plain-text report
    double hourlyRate = 0;
    std::vector<ReportRow> rows;
    std::vector<PersonTotal> persons;
    double totalHours = 0;
    double totalAmount = 0;
    double budgetHours = 0;  // the PDF shows it when above 0
    std::string totalDuration;
    std::string created;
    std::string footer;
    bool decimalComma = true;
    LogoImage logo;
};

}  // namespace korvane
