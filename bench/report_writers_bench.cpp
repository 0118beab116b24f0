// Every report writer on a record of 10,000 and of 100,000 rows, beside plain
// peers that show what the same output costs at the least: a CSV builder that
// appends the fields with std::to_chars and nothing else, and one fresh buffer
// of the workbook's or the PDF's size filled once. A writer whose time grows
// faster than its rows, or strays far from its peer, shows here. The byte
// counters give the output size and bytes_per_row its size per work-log line.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstring>
#include <map>

#include "core/report_data.h"
#include "core/timer_core.h"
#include "i18n/language.h"
#include "reports/clipboard_table.h"
#include "reports/csv_export.h"
#include "reports/pdf_report.h"
#include "reports/text_report.h"
#include "reports/xlsx_workbook.h"
#include "tests/report_samples.h"

namespace korvane {
namespace {

constexpr int kRows = 10000;

const ReportData& Record(int rows)
{
    static std::map<int, ReportData> records;
    auto found = records.find(rows);
    if (found == records.end()) {
        LanguageChoice = 2;  // German: decimal comma and translated labels
        testing::SampleOptions options = testing::WithRows(rows);
        options.logo = true;
        options.budget = true;
        options.decimalComma = true;
        found = records.emplace(rows, testing::SampleReport(options)).first;
    }
    return found->second;
}

void CountBytes(benchmark::State& state, std::size_t size)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["bytes"] = static_cast<double>(size);
    state.counters["bytes_per_row"] = static_cast<double>(size) / static_cast<double>(state.range(0));
}

template <std::string (*Writer)(const ReportData&)>
void BM_Writer(benchmark::State& state)
{
    const ReportData& record = Record(static_cast<int>(state.range(0)));
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string bytes = Writer(record);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    CountBytes(state, size);
}

// The CSV's fields with separators and line ends, numbers by std::to_chars,
// without quoting or translation: the least a CSV writer can do.
std::string PlainCsv(const ReportData& report)
{
    std::string out;
    std::size_t expected = 0;
    for (const ReportRow& row : report.rows)
        expected += report.projectName.size() + row.date.size() + row.person.size() + row.startText.size() +
                    row.endText.size() + row.durationText.size() + row.comment.size() + 64;
    out.reserve(expected);
    const auto number = [&out](double value) {
        char digits[32];
        out.append(digits, std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2).ptr);
        out += ';';
    };
    for (const ReportRow& row : report.rows) {
        for (const std::string* field : {&row.date, &report.projectName, &row.person, &row.startText, &row.endText,
                                         &row.durationText}) {
            out += *field;
            out += ';';
        }
        number(row.hours);
        number(report.hourlyRate);
        number(row.amount);
        out += row.comment;
        out += "\r\n";
    }
    return out;
}

// One fresh buffer of the writer's output size, filled once: what handing
// over that many bytes costs at the least.
template <std::string (*Writer)(const ReportData&)>
void BM_FreshBuffer(benchmark::State& state)
{
    const std::string model = Writer(Record(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        std::string bytes;
        bytes.resize(model.size());
        std::memcpy(bytes.data(), model.data(), model.size());
        benchmark::DoNotOptimize(bytes.data());
    }
    CountBytes(state, model.size());
}

#define KORVANE_ROWS ->Arg(kRows)->Arg(10 * kRows)->Unit(benchmark::kMillisecond)
BENCHMARK_TEMPLATE(BM_Writer, WriteCsvExport)->Name("WriteCsvExport") KORVANE_ROWS;
BENCHMARK_TEMPLATE(BM_Writer, PlainCsv)->Name("PlainCsvPeer") KORVANE_ROWS;
BENCHMARK_TEMPLATE(BM_Writer, WriteClipboardTable)->Name("WriteClipboardTable") KORVANE_ROWS;
BENCHMARK_TEMPLATE(BM_Writer, WriteTextReport)->Name("WriteTextReport") KORVANE_ROWS;
BENCHMARK_TEMPLATE(BM_Writer, WriteXlsxWorkbook)->Name("WriteXlsxWorkbook") KORVANE_ROWS;
BENCHMARK_TEMPLATE(BM_FreshBuffer, WriteXlsxWorkbook)->Name("XlsxSizedBufferPeer") KORVANE_ROWS;
BENCHMARK_TEMPLATE(BM_Writer, WritePdfReport)->Name("WritePdfReport") KORVANE_ROWS;
BENCHMARK_TEMPLATE(BM_FreshBuffer, WritePdfReport)->Name("PdfSizedBufferPeer") KORVANE_ROWS;
#undef KORVANE_ROWS

// Filling the record from a core holding 10,000 entries of three people.
void BM_FillReportData(benchmark::State& state)
{
    LanguageChoice = 2;
    TimerCore core(false);
    const double start = 1700000000;
    for (int i = 0; i < kRows; ++i)
        core.workLog.entries.push_back({"e" + std::to_string(i), testing::kSamplePersons[i % 3], start + i * 4000.0,
                                        start + i * 4000.0 + 900 + i % 2700, i % 2 ? "take" : "", false, 0});
    for (auto _ : state) {
        ReportData report;
        benchmark::DoNotOptimize(core.FillReportData(report));
    }
}
BENCHMARK(BM_FillReportData)->Name("FillReportData/10000")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
