#pragma once

// Runs a piece of work in a child process and measures how far the child's
// resident memory grew while it ran, so that a test can hold a reader of
// hostile input to a memory budget. The child also gets an address-space
// limit, so that a reader that regressed fails quickly instead of taking the
// machine's memory.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <new>
#include <optional>

#include "address_space_limit.h"

namespace korvane::testing {

struct ChildOutcome {
    bool result = false;             // what the work answered
    std::int64_t grownKibibytes = 0; // peak resident memory above the start
};

// Nothing when the child could not run the work (it died or ran out of
// memory under the limit). Under a sanitizer, whose shadow memory grows with
// every allocation, `kAddressSpaceLimitApplies` is false and the caller skips.
inline std::optional<ChildOutcome> RunInChild(const std::function<bool()>& work,
                                              rlim_t addressSpaceGrowth = rlim_t{1} << 30)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        rusage before {};
        ::getrusage(RUSAGE_SELF, &before);
        rlimit space {};
        ::getrlimit(RLIMIT_AS, &space);
        // The child's mappings are the parent's; what it may add on top is
        // what is bounded.
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        space.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) +
                         addressSpaceGrowth;
        ::setrlimit(RLIMIT_AS, &space);
        ChildOutcome outcome;
        try {
            outcome.result = work();
        } catch (const std::bad_alloc&) {
            ::_exit(1);
        }
        rusage after {};
        ::getrusage(RUSAGE_SELF, &after);
        outcome.grownKibibytes = after.ru_maxrss - before.ru_maxrss;
        const bool sent = ::write(channel[1], &outcome, sizeof outcome) == static_cast<ssize_t>(sizeof outcome);
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    if (child < 0) {
        ::close(channel[0]);
        return std::nullopt;
    }
    ChildOutcome outcome;
    const bool received = ::read(channel[0], &outcome, sizeof outcome) == static_cast<ssize_t>(sizeof outcome);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return outcome;
}

}  // namespace korvane::testing
