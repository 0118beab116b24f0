#pragma once

namespace DISTRHO {

// RESET asks for a second press within 3 s before it clears the project time;
// after that it falls back to RESET by time alone.
struct ResetArming {
    double confirmUntil = 0;

    // Returns true when this press confirms; otherwise it arms.
    bool Press(double now)
    {
        if (confirmUntil > now) {
            confirmUntil = 0;
            return true;
        }
        confirmUntil = now + 3.0;
        return false;
    }

    bool Armed(double now) const { return confirmUntil > now; }
};

}  // namespace DISTRHO
