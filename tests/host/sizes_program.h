#pragma once

// What the editor sizes programs share: their command line
//
//   PROGRAM PLUGIN SCALE
//
// where SCALE is the desktop scale factor of one row of expected sizes and
// must also be in DPF_SCALE_FACTOR, an X display, failed checks printed one
// per line and counted, and a last line with their number.

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace korvane::testhost {

inline int sizeFailures = 0;

inline void Fail(const std::string& what)
{
    std::printf("FAIL %s\n", what.c_str());
    std::fflush(stdout);
    ++sizeFailures;
}

// Runs `checks(display, plugin, row)` with the row of `rows` whose `scale` is
// the command line's; the exit status is 0 when no check failed, 1 when one
// did and 2 when the checks could not run.
template <typename Row, std::size_t count, typename Checks>
int RunSizeChecks(int argc, char** argv, const Row (&rows)[count], Checks checks)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PLUGIN SCALE\n", argv[0]);
        return 2;
    }
    const double scale = std::atof(argv[2]);
    const char* environment = std::getenv("DPF_SCALE_FACTOR");
    const Row* expected = nullptr;
    for (const Row& row : rows)
        if (row.scale == scale)
            expected = &row;
    if (expected == nullptr || environment == nullptr || std::atof(environment) != scale) {
        std::fprintf(stderr, "SCALE must be one of the expected rows' and equal DPF_SCALE_FACTOR\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    try {
        checks(display, argv[1], *expected);
    } catch (const std::exception& error) {
        Fail(error.what());
    }
    XCloseDisplay(display);
    std::printf("%d failed checks at scale factor %s\n", sizeFailures, argv[2]);
    return sizeFailures == 0 ? 0 : 1;
}

}  // namespace korvane::testhost
