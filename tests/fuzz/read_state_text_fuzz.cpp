#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/state_text.h"
#include "core/timer_core.h"

namespace {

// A logo path makes the restore read that file; the fuzzer must not wander
// the file system (or block on a device), so such inputs are left out.
bool NamesALogo(const std::string& text)
{
    for (std::size_t at = text.find("logo="); at != std::string::npos; at = text.find("logo=", at + 1)) {
        const bool lineStart = at == 0 || text[at - 1] == '\n';
        const std::size_t value = at + 5;
        if (lineStart && value < text.size() && text[value] != '\n')
            return true;
    }
    return false;
}

std::string RoundTrip(const std::string& text)
{
    korvane::TimerCore core(false);
    korvane::ReadStateText(core, text);
    return korvane::WriteStateText(core);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (NamesALogo(text))
        return 0;
    // What the system wrote, it reads back to the same record. The embedded
    // TAB-separated texts drop CR bytes on writing, so an input with CR may
    // need one more round before it settles.
    const std::string once = RoundTrip(text);
    const std::string twice = RoundTrip(once);
    if (text.find('\r') == std::string::npos ? twice != once : RoundTrip(twice) != twice)
        std::abort();
    return 0;
}
