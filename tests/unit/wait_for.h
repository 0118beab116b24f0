#pragma once

// Threads and servers the tests start answer when they get there, later on a
// loaded machine: a test asks again until they have, up to a limit far beyond
// what they need, so that it fails only when they never get there.

#include <chrono>
#include <thread>

namespace korvane::testing {

// True once `condition` holds; false when it still does not after `limit`.
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(15))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace korvane::testing
