#include "files/output_buffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace korvane {
namespace {

// glibc maps every block of 32 MiB or more on its own; below that the block
// may come from the heap that other allocations share, and is left alone.
constexpr std::size_t kOwnMapping = std::size_t{32} << 20;
constexpr std::uintptr_t kPage = 4096;

}  // namespace

void ReserveOutput(std::string& out, std::size_t bytes)
{
    if (bytes <= out.capacity())
        return;
    out.reserve(bytes);
    if (out.capacity() < kOwnMapping)
        return;
    // Only the part not written yet, in whole pages; a refusal (huge pages
    // switched off) leaves ordinary pages, which work as well.
    const auto begin = (reinterpret_cast<std::uintptr_t>(out.data() + out.size()) + kPage - 1) & ~(kPage - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(out.data() + out.capacity()) & ~(kPage - 1);
    if (begin < end)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace korvane
