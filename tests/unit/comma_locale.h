#pragma once

// Test support: switches the process's numeric locale to one whose decimal
// separator is a comma, so tests can prove that output ignores it.

#include <clocale>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace korvane::testing {

// Compiles de_DE.UTF-8 into the build tree once (the machine may have no
// generated locales) and selects it for LC_NUMERIC. False when no comma
// locale can be had, so the caller skips.
inline bool UseCommaLocale()
{
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr)
        return true;
    const std::string root = std::string(KORVANE_BINARY_DIR) + "/test-locale";
    const std::string target = root + "/de_DE.UTF-8";
    if (access(target.c_str(), F_OK) != 0) {
        // Parallel test programs may race here: each builds its own copy and
        // renames it into place; a lost race leaves the winner's copy.
        const std::string scratch = root + "/tmp-" + std::to_string(getpid());
        const std::string command = "mkdir -p '" + root + "' && localedef -i de_DE -f UTF-8 '" + scratch +
                                    "' >/dev/null 2>&1; mv -T '" + scratch + "' '" + target +
                                    "' 2>/dev/null; rm -rf '" + scratch + "'";
        if (std::system(command.c_str()) == -1)
            return false;
    }
    setenv("LOCPATH", root.c_str(), 1);
    return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

inline void RestoreCLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

}  // namespace korvane::testing
