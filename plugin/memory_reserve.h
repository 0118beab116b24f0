#pragma once

#include <cstddef>

namespace korvane {

// Some of the framework's constructors that allocate are marked noexcept, so
// an allocation that fails inside them ends the host whatever our entries
// catch. The plug-in therefore holds a small reserve of memory: when the
// system refuses an allocation, the reserve is given back and the allocation
// tried once more; only when there is no reserve left does it fail with an
// exception, which our entries catch. Every guarded entry takes the reserve
// again if it was used.
void RenewMemoryReserve() noexcept;

// Memory set aside on this thread for one allocation of the framework's that
// must not fail, because the framework gave up what it held before it asks:
// while the spare lives, an allocation refused with the reserve gone gives it
// back and is tried again.
class SpareMemory {
public:
    explicit SpareMemory(std::size_t size) noexcept;
    ~SpareMemory();
    SpareMemory(const SpareMemory&) = delete;
    SpareMemory& operator=(const SpareMemory&) = delete;

    // False when the memory could not be had: the call must not be made.
    bool Held() const { return held; }

private:
    bool held;
};

}  // namespace korvane
