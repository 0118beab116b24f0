#pragma once

namespace korvane {

// Some of the framework's constructors that allocate are marked noexcept, so
// an allocation that fails inside them ends the host whatever our entries
// catch. The plug-in therefore holds a small reserve of memory: when the
// system refuses an allocation, the reserve is given back and the allocation
// tried once more; only when there is no reserve left does it fail with an
// exception, which our entries catch. Every guarded entry takes the reserve
// again if it was used.
void RenewMemoryReserve() noexcept;

}  // namespace korvane
