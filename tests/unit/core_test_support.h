#pragma once

// Test support for the tracking core: a clock the test sets by hand, and one
// that fails when told to.

#include <atomic>
#include <stdexcept>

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

// Reads fail while `failing` names them: the failure of any call the core
// makes, arriving at chosen points of an operation.
class FailingClock final : public Clock {
public:
    enum Read { None, Steady, System };

    double SteadySeconds() const override
    {
        if (failing == Steady)
            throw std::runtime_error("steady clock");
        return inner.SteadySeconds();
    }
    double SystemSeconds() const override
    {
        if (failing == System)
            throw std::runtime_error("system clock");
        return inner.SystemSeconds();
    }

    FakeClock inner;
    // Set by the test while the core's threads read it.
    std::atomic<Read> failing{None};
};

}  // namespace korvane::testing
