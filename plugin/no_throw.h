#pragma once

#include "memory_reserve.h"

#include <type_traits>

namespace korvane {

// Runs `call` for a host's C call on the audio thread, which no exception
// may cross: the deliverables carry their own C++ runtime, so the host's
// handlers never see ours and an escaping exception ends the host. Answers
// `failure` in place of one.
template <typename Result, typename Call>
Result NoThrowInRealTime(Result failure, Call&& call) noexcept
{
    try {
        return call();
    } catch (...) {
        return failure;
    }
}

// The same for a call that answers nothing.
template <typename Call>
void NoThrowInRealTime(Call&& call) noexcept
{
    try {
        call();
    } catch (...) {
    }
}

// The same for any other thread, which first takes the memory reserve again
// if it was used; the audio thread allocates nothing.
template <typename Result, typename Call>
Result NoThrow(Result failure, Call&& call) noexcept
{
    RenewMemoryReserve();
    return NoThrowInRealTime(failure, call);
}

template <typename Call>
void NoThrow(Call&& call) noexcept
{
    RenewMemoryReserve();
    NoThrowInRealTime(call);
}

// The guard of a framework entry in a table of ours: NoThrow, or
// NoThrowInRealTime for an entry of the audio thread, answering `failure`
// when the entry answers anything.
template <auto failure, bool realTime, typename Call>
auto GuardedCall(Call&& call) noexcept
{
    if constexpr (std::is_void_v<decltype(call())>) {
        if constexpr (realTime)
            NoThrowInRealTime(call);
        else
            NoThrow(call);
    } else {
        using Result = decltype(call());
        if constexpr (realTime)
            return NoThrowInRealTime(static_cast<Result>(failure), call);
        else
            return NoThrow(static_cast<Result>(failure), call);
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
