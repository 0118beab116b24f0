#include <algorithm>
#include <map>
#include <vector>

#include "core/format.h"
#include "core/report_data.h"
#include "core/timer_core.h"
#include "i18n/language.h"
#include "i18n/translate.h"

namespace korvane {
namespace {

// Index into the four currencies of the Currency setting (clamped to 0..3).
constexpr const char* kIsoCodes[] = {"EUR", "USD", "GBP", "CHF"};
constexpr const char* kSigns[] = {"\xE2\x82\xAC", "$", "\xC2\xA3", "CHF"};

// English writes a decimal point; German, Spanish, French and Italian a comma.
bool LanguageUsesDecimalComma()
{
    return CurrentLanguage() != 0;
}

// What the record needs from the core, copied under its lock so that the
// formatting of a long log does not hold up the worker's tick.
struct CoreCopy {
    std::vector<WorkLogEntry> entries;  // not deleted
    std::string projectName;
    double rate = 0;
    int currency = 0;
    int dateFormat = 0;
    double budgetHours = 0;
    LogoImage logo;
    double now = 0;
};

}  // namespace

bool TimerCore::FillReportData(ReportData& out)
{
    CoreCopy core;
    {
        std::lock_guard<std::mutex> lock(mutex.ForReading());
        core.entries.reserve(workLog.entries.size());
        for (const WorkLogEntry& entry : workLog.entries)
            if (!entry.deleted)
                core.entries.push_back(entry);
        core.projectName = projectName;
        core.rate = settings[Rate];
        core.currency = std::clamp(static_cast<int>(settings[Currency]), 0, 3);
        core.dateFormat = static_cast<int>(settings[DateFormat]);
        core.budgetHours = TimeBudgetHours(settings);
        core.logo = logo;
        core.now = clock.SystemSeconds();
    }

    // Entries of several team members interleave; the report lists them in
    // time order, equal starts in log order.
    std::stable_sort(core.entries.begin(), core.entries.end(),
                     [](const WorkLogEntry& a, const WorkLogEntry& b) { return a.start < b.start; });

    out = ReportData{};
    out.projectName = std::move(core.projectName);
    out.sheetCurrency = kIsoCodes[core.currency];
    out.reportCurrency = kSigns[core.currency];
    out.hourlyRate = core.rate;
    out.budgetHours = core.budgetHours;
    out.decimalComma = LanguageUsesDecimalComma();
    out.logo = std::move(core.logo);

    // std::map orders names by their bytes, as the TEAM page lists them.
    std::map<std::string, double> personSeconds;
    double totalSeconds = 0;
    out.rows.reserve(core.entries.size());
    for (WorkLogEntry& entry : core.entries) {
        const double seconds = EntrySeconds(entry);
        ReportRow row;
        row.date = FormatLocalDate(entry.start, core.dateFormat);
        row.startText = FormatClockTime(entry.start);
        row.endText = FormatClockTime(entry.end);
        row.durationText = FormatDuration(seconds);
        row.hours = seconds / 3600;
        row.amount = row.hours * core.rate;
        row.comment = std::move(entry.note);
        out.totalHours += row.hours;
        out.totalAmount += row.amount;
        totalSeconds += seconds;
        personSeconds[entry.user] += seconds;
        row.person = std::move(entry.user);
        out.rows.push_back(std::move(row));
    }
    for (const auto& [name, seconds] : personSeconds)
        if (seconds > 0)
            out.persons.push_back(PersonTotal{name, seconds / 3600});
    out.totalDuration = FormatDuration(totalSeconds);

    out.created = FormatLocalDate(core.now, core.dateFormat) + " " + FormatClockTime(core.now);
    out.footer = std::string(Translate("created by QL Korvane")) + " \xC2\xB7 " + out.created;
    return true;
}

}  // namespace korvane
