#include "failing_allocations.h"

#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

extern "C" void* __libc_malloc(std::size_t size);

namespace korvane::testhost {
namespace {

std::atomic<bool> armed{false};
std::atomic<std::size_t> remaining{0};
std::atomic<bool> failed{false};
std::uintptr_t moduleBegin = 0;
std::uintptr_t moduleEnd = 0;

struct Search {
    std::uintptr_t base;
    std::uintptr_t begin;
    std::uintptr_t end;
};

// The range of the loaded module whose load address is `base`.
int FindModule(dl_phdr_info* info, std::size_t, void* data) {
    auto* search = static_cast<Search*>(data);
    if (info->dlpi_addr != search->base)
        return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD)
            continue;
        const std::uintptr_t begin = info->dlpi_addr + header.p_vaddr;
        if (search->begin == 0 || begin < search->begin)
            search->begin = begin;
        if (begin + header.p_memsz > search->end)
            search->end = begin + header.p_memsz;
    }
    return 1;
}

}  // namespace

FailingAllocation::FailingAllocation(const void* symbolInModule, std::size_t nth) {
    Dl_info info{};
    Search search{0, 0, 0};
    if (dladdr(symbolInModule, &info) != 0) {
        search.base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
        dl_iterate_phdr(FindModule, &search);
    }
    moduleBegin = search.begin;
    moduleEnd = search.end;
    failed = false;
    remaining = nth;
    armed = nth > 0 && moduleEnd > moduleBegin;
}

FailingAllocation::~FailingAllocation() { armed = false; }

bool FailingAllocation::Failed() const { return failed; }

}  // namespace korvane::testhost

extern "C" void* malloc(std::size_t size) {
    using namespace korvane::testhost;
    if (armed.load(std::memory_order_relaxed)) {
        const auto caller = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
        if (caller >= moduleBegin && caller < moduleEnd && remaining.fetch_sub(1) == 1) {
            armed = false;
            failed = true;
            errno = ENOMEM;
            return nullptr;
        }
    }
    return __libc_malloc(size);
}
