#pragma once

// A state load swept with one allocation of the plug-in failing for good at
// each point in turn, first through its operator new, then through any call
// from the module's code, which reaches the framework's reader too, whose
// string silently drops a piece it cannot append. Each load must either
// apply the whole state text or tell the host that it failed and leave the
// instance with the project it had.

#include "failing_allocations.h"
#include "large_project.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace korvane::testhost {

// What a sweep loads: `state` with a large log and another project name.
inline std::string OtherProject(std::string state) {
    state = WithLargeLog(std::move(state));
    state.replace(state.find("\nname="), 6, "\nname=Other Song");
    return state;
}

// Makes one allocation of the plug-in fail for good at each point in turn,
// first through its operator new, then through any call from the module's
// code, until one runs out of allocations to fail. `attempt()` runs while the
// allocation fails and returns what it did; `refused(what)` looks at that
// once allocations work again and answers whether the host heard of a
// failure, as some in each sweep must.
template <typename Attempt, typename Refused>
void SweepFailingAllocations(const void* inModule, Attempt attempt, Refused refused) {
    for (const FailingCalls calls : {FailingCalls::OperatorNew, FailingCalls::AnyInModule}) {
        int refusals = 0;
        size_t nth = 1;
        for (bool failed = true; failed; ++nth) {
            SCOPED_TRACE(testing::Message() << "allocation " << nth
                                            << (calls == FailingCalls::AnyInModule ? " of any call" : ""));
            decltype(attempt()) what{};
            {
                const FailingAllocation failing(inModule, nth, 2, calls);
                what = attempt();
                failed = failing.Failed();
            }
            refusals += refused(std::move(what));
            ASSERT_LT(nth, 5000u);
        }
        EXPECT_GT(refusals, 0);
    }
}

// `load()` loads the other project and answers whether the host heard of
// success; `stateText()` is the instance's state text, `before` before the
// load and `whole` after a whole one; `restore()` loads `before` again.
template <typename Load, typename StateText, typename Restore>
void ExpectEachFailedLoadKeepsTheProjectOrLoadsItWhole(const void* inModule, const std::string& before,
                                                      const std::string& whole, Load load, StateText stateText,
                                                      Restore restore) {
    ASSERT_EQ(LargeLogEntries(whole), kLargeProjectEntries);
    SweepFailingAllocations(inModule, load, [&](bool loaded) {
        const std::string after = stateText();
        EXPECT_TRUE(after == (loaded ? whole : before))
            << "loaded " << loaded << ", " << LargeLogEntries(after) << " entries";
        if (loaded)
            restore();
        return !loaded;
    });
}

}  // namespace korvane::testhost
