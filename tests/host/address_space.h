#pragma once

// An address-space limit that leaves a process room for small allocations
// but none for a new thread's stack, so that a test can make a plug-in's
// thread fail to start. Tests that use it run with glibc's cache of ended
// threads' stacks turned off, or an old stack would serve the new thread.

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace korvane::testhost {

// Bytes of address space the process has mapped now.
inline rlim_t AddressSpace() {
    std::ifstream status("/proc/self/status");
    std::string field;
    while (status >> field) {
        if (field == "VmSize:") {
            rlim_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
    }
    return 0;
}

// Holds the limit for its lifetime and restores the previous one.
class NoRoomForThreads {
public:
    NoRoomForThreads() {
        getrlimit(RLIMIT_AS, &saved);
        const rlimit tight{AddressSpace() + (rlim_t{1} << 20), saved.rlim_max};
        applied = setrlimit(RLIMIT_AS, &tight) == 0;
    }
    ~NoRoomForThreads() { setrlimit(RLIMIT_AS, &saved); }
    NoRoomForThreads(const NoRoomForThreads&) = delete;
    NoRoomForThreads& operator=(const NoRoomForThreads&) = delete;

    bool applied = false;

private:
    rlimit saved{};
};

}  // namespace korvane::testhost
