#pragma once

// Lowers this process's address-space limit for one test and restores it
// afterwards, so that a reader asking for far more memory than its input can
// fill fails here as it would in a host with little memory to spare.

#include <sys/resource.h>

namespace korvane::testing {

// Sanitizers reserve terabytes of address space at start-up; under them the
// limit cannot be applied.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kAddressSpaceLimitApplies = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kAddressSpaceLimitApplies = false;
#else
constexpr bool kAddressSpaceLimitApplies = true;
#endif
#else
constexpr bool kAddressSpaceLimitApplies = true;
#endif

class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(rlim_t bytes)
    {
        applied_ = kAddressSpaceLimitApplies && getrlimit(RLIMIT_AS, &saved_) == 0;
        if (!applied_)
            return;
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes < saved_.rlim_max ? bytes : saved_.rlim_max;
        applied_ = setrlimit(RLIMIT_AS, &lowered) == 0;
    }
    ~AddressSpaceLimit()
    {
        if (applied_)
            setrlimit(RLIMIT_AS, &saved_);
    }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

    bool Applied() const { return applied_; }

private:
    rlimit saved_{};
    bool applied_ = false;
};

// About what a host grants a plug-in on a small machine.
constexpr rlim_t kTwoGigabytes = rlim_t{2} << 30;

}  // namespace korvane::testing
