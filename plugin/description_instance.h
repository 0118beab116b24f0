#pragma once

#include "no_throw.h"

namespace korvane {

// The framework's module entries mark the next instance as the
// description-only one while they make it, and clear the mark after; an
// exception in between would leave the mark set and make every later
// instance description-only. Clears it as the entries would have.
void ForgetDescriptionInstance();

// Runs `entry`, a framework's module entry, which makes the description-only
// instance: false in place of an exception, with the mark cleared.
template <typename Entry>
bool RunModuleEntry(Entry&& entry) noexcept
{
    return NoThrow(false, [&] { return OnException(entry, ForgetDescriptionInstance); });
}

}  // namespace korvane
