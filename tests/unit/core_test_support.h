#pragma once

// Test support for the tracking core: a clock the test sets by hand.

#include "core/clock.h"

namespace korvane::testing {

class FakeClock final : public Clock {
public:
    double steady = 1000.0;
    double system = 1700000000.0;

    double SteadySeconds() const override { return steady; }
    double SystemSeconds() const override { return system; }

    // Both clocks move on together, as they do while nobody adjusts the time.
    void Advance(double seconds)
    {
        steady += seconds;
        system += seconds;
    }
};

}  // namespace korvane::testing
