#include "failing_allocations.h"

#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <sys/prctl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_realloc(void* pointer, std::size_t size);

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
// The name of the threads whose allocations count; empty for every thread.
char threadName[16] = {};

bool OnCountedThread() {
    if (otherThreadsOnly && pthread_equal(pthread_self(), armingThread))
        return false;
    if (threadName[0] == '\0')
        return true;
    char name[16] = {};
    return ::prctl(PR_GET_NAME, name) == 0 && std::strncmp(name, threadName, sizeof name) == 0;
}

// The module's code, when every call from it fails.
std::uintptr_t codeBegin = 0;
std::uintptr_t codeEnd = 0;

// The span of the executable segments of the module loaded at `base`.
std::pair<std::uintptr_t, std::uintptr_t> CodeOfModule(std::uintptr_t base) {
    struct Search {
        std::uintptr_t base;
        std::uintptr_t begin = UINTPTR_MAX;
        std::uintptr_t end = 0;
    } search{base};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto& search = *static_cast<Search*>(data);
            if (info->dlpi_addr != search.base)
                return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) != 0) {
                    search.begin = std::min<std::uintptr_t>(search.begin, search.base + segment.p_vaddr);
                    search.end = std::max<std::uintptr_t>(search.end, search.base + segment.p_vaddr + segment.p_memsz);
                }
            }
            return 1;
        },
        &search);
    return search.end != 0 ? std::pair{search.begin, search.end} : std::pair<std::uintptr_t, std::uintptr_t>{0, 0};
}

// Whether the allocation called from `caller` is to fail.
bool FailsNow(std::uintptr_t caller) {
    // Acquire: the module's own threads then see the plain globals the
    // arming thread wrote before its store to `armed`.
    if (!armed.load(std::memory_order_acquire))
        return false;
    const bool fromModule = (caller >= newBegin && caller < newEnd) || (caller >= codeBegin && caller < codeEnd);
    // The nth and, while `failing` lasts, the ones after it.
    if (!fromModule || !OnCountedThread() || remaining.fetch_sub(1) > 1)
        return false;
    armed = failing.fetch_sub(1) > 1;
    failed = true;
    errno = ENOMEM;
    return true;
}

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
                                     FailingCalls calls, Threads threads, const char* thread) {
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
    std::strncpy(threadName, thread != nullptr ? thread : "", sizeof threadName - 1);
    std::tie(codeBegin, codeEnd) =
        calls == FailingCalls::AnyInModule ? CodeOfModule(base) : std::pair<std::uintptr_t, std::uintptr_t>{0, 0};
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
    return FailsNow(reinterpret_cast<std::uintptr_t>(__builtin_return_address(0))) ? nullptr : __libc_malloc(size);
}

extern "C" void* realloc(void* pointer, std::size_t size) {
    using namespace korvane::testhost;
    return FailsNow(reinterpret_cast<std::uintptr_t>(__builtin_return_address(0))) ? nullptr
                                                                                    : __libc_realloc(pointer, size);
}
