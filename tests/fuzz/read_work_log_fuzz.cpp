#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/work_log.h"

namespace {

std::string RoundTrip(const std::string& text)
{
    korvane::WorkLog log;
    korvane::ReadWorkLog(log, text);
    return korvane::WriteWorkLog(log);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    korvane::WorkLog log;
    korvane::ReadWorkLog(log, text);
    for (std::size_t i = 0; i < log.entries.size(); ++i) {
        const korvane::WorkLogEntry& entry = log.entries[i];
        if (entry.id.empty() || !std::isfinite(entry.start) || !std::isfinite(entry.end))
            std::abort();
        if (i > 0 && log.entries[i - 1].start > entry.start)
            std::abort();
    }
    // What the system wrote, it reads back to the same log. Fields drop CR
    // bytes on writing (an id of CRs alone then empties), so an input with
    // CR may need one more round before it settles.
    const std::string once = korvane::WriteWorkLog(log);
    const std::string twice = RoundTrip(once);
    if (text.find('\r') == std::string::npos ? twice != once : RoundTrip(twice) != twice)
        std::abort();
    return 0;
}
