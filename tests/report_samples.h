#pragma once

// Hand-made report records for the writer tests, the sample files the real
// readers check and the benchmarks. Every record is consistent the way the
// core fills it: amounts are hours times the rate, totals are the sums.

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/format.h"
#include "core/report_data.h"

namespace korvane::testing {

struct SampleOptions {
    int rows = 3;
    bool comments = true;
    bool logo = false;
    bool budget = false;
    bool decimalComma = false;
};

// A logo of the given size: a left-to-right colour ramp, so a reader can
// tell it is not blank.
inline LogoImage SampleLogo(int width, int height)
{
    LogoImage logo;
    logo.width = width;
    logo.height = height;
    logo.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = &logo.rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            pixel[0] = static_cast<std::uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
            pixel[1] = static_cast<std::uint8_t>(y * 255 / (height > 1 ? height - 1 : 1));
            pixel[2] = 160;
        }
    return logo;
}

// Names sort by bytes as the TEAM page lists them; they hold umlauts.
inline const char* const kSamplePersons[] = {"Anna M\xC3\xBCller", "J\xC3\xBCrgen", "Zo\xC3\xAB"};

inline SampleOptions WithRows(int rows)
{
    SampleOptions options;
    options.rows = rows;
    return options;
}

inline ReportData SampleReport(const SampleOptions& options)
{
    ReportData report;
    report.projectName = "Album \xE2\x80\x9CNord\xE2\x80\x9D Mix";
    report.sheetCurrency = "EUR";
    report.reportCurrency = "\xE2\x82\xAC";
    report.hourlyRate = 50;
    report.decimalComma = options.decimalComma;
    report.created = "05.03.2024 14:30";
    report.footer = "created by QL Korvane \xC2\xB7 05.03.2024 14:30";
    if (options.budget)
        report.budgetHours = 40;
    if (options.logo)
        report.logo = SampleLogo(120, 40);

    double personHours[3] = {0, 0, 0};
    double totalSeconds = 0;
    for (int i = 0; i < options.rows; ++i) {
        const int minutes = 15 + (i * 37) % 240;  // 15 min to 4 h 14 min
        const double seconds = minutes * 60.0;
        const int startMinute = 8 * 60 + (i * 13) % 300;
        const int endMinute = startMinute + minutes;
        char date[16];
        std::snprintf(date, sizeof date, "%02d.%02d.2024", 1 + i % 28, 1 + (i / 28) % 12);
        char start[8];
        char end[8];
        std::snprintf(start, sizeof start, "%02d:%02d", startMinute / 60, startMinute % 60);
        std::snprintf(end, sizeof end, "%02d:%02d", (endMinute / 60) % 24, endMinute % 60);

        ReportRow row;
        row.date = date;
        row.person = kSamplePersons[i % 3];
        row.startText = start;
        row.endText = end;
        row.durationText = FormatDuration(seconds);
        if (options.comments)
            row.comment = "Take " + std::to_string(i + 1) + ": Gr\xC3\xB6\xC3\x9F" "e, \"Br\xC3\xBC" "cke\"; 5 \xE2\x82\xAC";
        row.hours = seconds / 3600;
        row.amount = row.hours * report.hourlyRate;
        report.totalHours += row.hours;
        report.totalAmount += row.amount;
        personHours[i % 3] += row.hours;
        totalSeconds += seconds;
        report.rows.push_back(std::move(row));
    }
    for (int p = 0; p < 3; ++p)
        if (personHours[p] > 0)
            report.persons.push_back({kSamplePersons[p], personHours[p]});
    report.totalDuration = FormatDuration(totalSeconds);
    return report;
}

}  // namespace korvane::testing
