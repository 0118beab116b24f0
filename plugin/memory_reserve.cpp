#include "memory_reserve.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace korvane {

namespace {

// Enough for the framework's small objects that must not fail.
constexpr std::size_t kReserveSize = 64 * 1024;

std::atomic<void*> reserve{nullptr};
// This thread's SpareMemory, while one lives.
thread_local void* spare = nullptr;

// Called by operator new when the system refuses: returning makes it try
// again, throwing makes it fail.
void GiveBackReserve() {
    if (void* held = reserve.exchange(nullptr)) {
        std::free(held);
        return;
    }
    if (spare != nullptr) {
        std::free(spare);
        spare = nullptr;
        return;
    }
    throw std::bad_alloc();
}

// Taken when the deliverable is loaded. The C++ runtime is linked into the
// deliverable, so the handler serves the plug-in's allocations alone and
// never the host's.
const bool installed = [] {
    RenewMemoryReserve();
    std::set_new_handler(GiveBackReserve);
    return true;
}();

}  // namespace

void RenewMemoryReserve() noexcept {
    if (reserve.load(std::memory_order_relaxed) != nullptr)
        return;
    void* taken = std::malloc(kReserveSize);
    void* expected = nullptr;
    if (taken != nullptr && !reserve.compare_exchange_strong(expected, taken))
        std::free(taken);
}

SpareMemory::SpareMemory(std::size_t size) noexcept {
    spare = std::malloc(size > 0 ? size : 1);
    held = spare != nullptr;
}

SpareMemory::~SpareMemory() {
    std::free(spare);
    spare = nullptr;
}

}  // namespace korvane
