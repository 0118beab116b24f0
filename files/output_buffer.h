#pragma once

#include <cstddef>
#include <string>

namespace korvane {

// Reserves room for `bytes` in a file being built in memory. A buffer of tens
// of megabytes (a workbook or PDF of a long log) gets memory of its own from
// the allocator, fresh for every file; touching it page by page costs more
// than writing it, so such a buffer asks the kernel for huge pages.
void ReserveOutput(std::string& out, std::size_t bytes);

}  // namespace korvane
