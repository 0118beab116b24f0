#pragma once

// What the editor sizes programs share: their command line
//
//   PROGRAM PLUGIN SCALE
//
// where SCALE is the desktop scale factor of one row of expected sizes and
// must also be in DPF_SCALE_FACTOR, an X display, failed checks printed one
// per line and counted, and a last line with their number.

#include <X11/Xlib.h>

#include <cstdint>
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

// The sides a host asks for and those it got, in 64 bits: a hostile request
// spans the whole 32-bit range.
struct AskedSides {
    std::int64_t width;
    std::int64_t height;
};

// Checks an answer to a host's size request that the answer is a window of
// the editor's: sides that keep the 840 x 468 canvas ratio up to the half
// pixel of rounding, the `minimum` at least, and within what was asked
// unless that was below the minimum.
inline void CheckFittedSides(const std::string& name, AskedSides asked, AskedSides answered, AskedSides minimum)
{
    const auto text = [](AskedSides sides) { return std::to_string(sides.width) + "x" + std::to_string(sides.height); };
    const std::string what = name + ": " + text(asked) + " answered " + text(answered);
    const std::int64_t ratioMiss = answered.width * 468 - answered.height * 840;
    if (ratioMiss > 420 || ratioMiss < -420)
        return Fail(what + ", off the canvas ratio");
    if (answered.width < minimum.width || answered.height < minimum.height)
        return Fail(what + ", below the minimum " + text(minimum));
    const bool belowMinimum = asked.width < minimum.width || asked.height < minimum.height;
    if (belowMinimum ? answered.width != minimum.width || answered.height != minimum.height
                     : answered.width > asked.width || answered.height > asked.height)
        Fail(what + ", not the largest window within it");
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
