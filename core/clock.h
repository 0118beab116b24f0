#pragma once

namespace korvane {

// The two clocks the core reads. Tests hand a core their own clock so that
// the tick can be driven to exact times; everything else uses RealClock().
class Clock {
public:
    // Steady clock in seconds: counting, the tick, status expiry.
    virtual double SteadySeconds() const = 0;
    // System clock as Unix seconds: every time stored in the work log.
    virtual double SystemSeconds() const = 0;

protected:
    ~Clock() = default;
};

const Clock& RealClock();

}  // namespace korvane
