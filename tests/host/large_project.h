#pragma once

// A project as a host keeps it: a state text whose work log holds many
// entries, for saves under memory pressure.

#include <string>
#include <utility>

#include "state_byte_cases.h"

namespace korvane::testhost {

inline constexpr int kLargeProjectEntries = 2000;

// `state`, a state text the plug-in wrote, with a log of
// kLargeProjectEntries entries.
inline std::string WithLargeLog(std::string state) {
    std::string log = "KORVANE-LOG\t1\\n";
    for (int i = 0; i < kLargeProjectEntries; ++i) {
        const std::string start = std::to_string(1700000000 + 100 * i);
        log += "E\tx-" + std::to_string(i) + "\tAnn\t" + start + ".000\t" + start + ".500\t0\t" + start +
               ".500\tnote\\n";
    }
    return WithLine(std::move(state), "log", log);
}

// How many entries of the large log a state text holds.
inline int LargeLogEntries(const std::string& state) {
    int count = 0;
    for (std::size_t at = state.find("\tx-"); at != std::string::npos; at = state.find("\tx-", at + 1))
        ++count;
    return count;
}

}  // namespace korvane::testhost
