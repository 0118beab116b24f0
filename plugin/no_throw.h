#pragma once

#include "memory_reserve.h"

#include <type_traits>

namespace korvane {

// Runs `call` for a host's C call, which no exception may cross: the
// deliverables carry their own C++ runtime, so the host's handlers never see
// ours and an escaping exception ends the host. Answers `failure` in place of
// one.
template <typename Result, typename Call>
Result NoThrow(Result failure, Call&& call) noexcept
{
    RenewMemoryReserve();
    try {
        return call();
    } catch (...) {
        return failure;
    }
}

// The same for a call that answers nothing.
template <typename Call>
void NoThrow(Call&& call) noexcept
{
    RenewMemoryReserve();
    try {
        call();
    } catch (...) {
    }
}

// Runs `call`; on an exception runs `cleanup` and lets the exception on.
template <typename Call, typename Cleanup>
auto OnException(Call&& call, Cleanup&& cleanup)
{
    try {
        return call();
    } catch (...) {
        cleanup();
        throw;
    }
}

}  // namespace korvane
