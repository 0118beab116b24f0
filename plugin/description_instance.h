#pragma once

namespace korvane {

// The framework's module entries mark the next instance as the
// description-only one while they make it, and clear the mark after; an
// exception in between would leave the mark set and make every later
// instance description-only. Clears it as the entries would have.
void ForgetDescriptionInstance();

}  // namespace korvane
