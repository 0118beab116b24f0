// Every report writer on a 10,000-row record; the byte counters give the
// output size, and bytes_per_row the XLSX and PDF sizes per work-log line.

#include <benchmark/benchmark.h>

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

const ReportData& Record()
{
    static const ReportData record = [] {
        LanguageChoice = 2;  // German: decimal comma and translated labels
        testing::SampleOptions options = testing::WithRows(kRows);
        options.logo = true;
        options.budget = true;
        options.decimalComma = true;
        return testing::SampleReport(options);
    }();
    return record;
}

template <std::string (*Writer)(const ReportData&)>
void BM_Writer(benchmark::State& state)
{
    const ReportData& record = Record();
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string bytes = Writer(record);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["bytes"] = static_cast<double>(size);
    state.counters["bytes_per_row"] = static_cast<double>(size) / kRows;
}

BENCHMARK_TEMPLATE(BM_Writer, WriteCsvExport)->Name("WriteCsvExport/10000")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Writer, WriteClipboardTable)->Name("WriteClipboardTable/10000")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Writer, WriteTextReport)->Name("WriteTextReport/10000")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Writer, WriteXlsxWorkbook)->Name("WriteXlsxWorkbook/10000")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Writer, WritePdfReport)->Name("WritePdfReport/10000")->Unit(benchmark::kMillisecond);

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
