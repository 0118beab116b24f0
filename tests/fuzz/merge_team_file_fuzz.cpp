#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "core/team/team_file.h"

// Two team files from other members, merged as a sync pass merges them: the
// result is a team file with one line per id that stays as it is when merged
// with itself.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t split = input.size() * data[0] / 255;
    const std::string header = "KORVANE-TEAM\t1\n";
    std::vector<korvane::WorkLogEntry> log = korvane::ReadTeamFile(header + input.substr(0, split));
    const std::vector<korvane::WorkLogEntry> file = korvane::ReadTeamFile(header + input.substr(split));

    korvane::TeamMerge merge = korvane::MergeTeamEntries(log, file);
    const std::string text = merge.text;
    korvane::ApplyTeamMerge(log, std::move(merge));
    if (!korvane::IsTeamFile(text) || text.back() != '\n')
        std::abort();

    std::set<std::string> ids;
    for (const korvane::WorkLogEntry& entry : log) {
        if (!ids.insert(entry.id).second)
            std::abort();
    }
    // Fields drop CR bytes on writing, which can make two ids one: such an
    // input settles one merge later.
    const std::string again = korvane::MergeTeamEntries(korvane::ReadTeamFile(text), {}).text;
    if (input.find('\r') == std::string::npos && again != text)
        std::abort();
    return 0;
}
