#include "failing_allocations.h"

#include <dlfcn.h>
#include <link.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

extern "C" void* __libc_malloc(std::size_t size);

namespace korvane::testhost {
namespace {

std::atomic<bool> armed{false};
std::atomic<long> remaining{0};
std::atomic<std::size_t> failing{0};
std::atomic<bool> failed{false};
// Set before `armed`, read after it.
bool otherThreadsOnly = false;
pthread_t armingThread{};
// The module's operator new.
std::uintptr_t newBegin = 0;
std::uintptr_t newEnd = 0;

// The range of the function `name` in the symbol table of the ELF file at
// `path`, relative to its load address; empty when it has none.
std::pair<std::uintptr_t, std::uintptr_t> FunctionInFile(const char* path, std::string_view name) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < sizeof(ElfW(Ehdr)))
        return {0, 0};
    const auto* header = reinterpret_cast<const ElfW(Ehdr)*>(bytes.data());
    if (header->e_shoff + std::size_t{header->e_shnum} * sizeof(ElfW(Shdr)) > bytes.size())
        return {0, 0};
    const auto* sections = reinterpret_cast<const ElfW(Shdr)*>(bytes.data() + header->e_shoff);
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_SYMTAB || sections[i].sh_link >= header->e_shnum)
            continue;
        const ElfW(Shdr)& names = sections[sections[i].sh_link];
        const auto* symbols = reinterpret_cast<const ElfW(Sym)*>(bytes.data() + sections[i].sh_offset);
        for (std::size_t j = 0; j < sections[i].sh_size / sizeof(ElfW(Sym)); ++j) {
            const std::size_t at = names.sh_offset + symbols[j].st_name;
            if (ELF64_ST_TYPE(symbols[j].st_info) == STT_FUNC && at < bytes.size() &&
                std::string_view(bytes.data() + at) == name)
                return {symbols[j].st_value, symbols[j].st_value + symbols[j].st_size};
        }
    }
    return {0, 0};
}

}  // namespace

FailingAllocation::FailingAllocation(const void* symbolInModule, std::size_t nth, std::size_t count,
                                     Threads threads) {
    Dl_info info{};
    // Read once: the module stays loaded while the program runs.
    static std::string path;
    static std::pair<std::uintptr_t, std::uintptr_t> range{0, 0};
    if (dladdr(symbolInModule, &info) != 0 && path != info.dli_fname) {
        path = info.dli_fname;
        range = FunctionInFile(info.dli_fname, "_Znwm");
    }
    const auto base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    newBegin = base + range.first;
    newEnd = base + range.second;
    failed = false;
    remaining = static_cast<long>(nth);
    failing = count;
    otherThreadsOnly = threads == OtherThreads;
    armingThread = pthread_self();
    armed = nth > 0 && count > 0 && range.second > range.first;
}

FailingAllocation::~FailingAllocation() { armed = false; }

bool FailingAllocation::Failed() const { return failed; }

}  // namespace korvane::testhost

extern "C" void* malloc(std::size_t size) {
    using namespace korvane::testhost;
    if (armed.load(std::memory_order_relaxed)) {
        const auto caller = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
        // The nth and, while `failing` lasts, the ones after it.
        const bool counted = !otherThreadsOnly || !pthread_equal(pthread_self(), armingThread);
        if (counted && caller >= newBegin && caller < newEnd && remaining.fetch_sub(1) <= 1) {
            armed = failing.fetch_sub(1) > 1;
            failed = true;
            errno = ENOMEM;
            return nullptr;
        }
    }
    return __libc_malloc(size);
}
