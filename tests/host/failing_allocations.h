#pragma once

// Makes one allocation of a loaded plug-in module fail, as memory pressure
// would. The test program replaces malloc, which the module's own C++
// runtime and C code call through the dynamic linker; allocations of the
// test program and of the system libraries are never failed, so that only
// the plug-in's handling of a failure is under test.

#include <cstddef>

namespace korvane::testhost {

// While it lives, the `nth` allocation (from 1) that code of the module
// holding `symbolInModule` asks for fails; every other one succeeds.
class FailingAllocation {
public:
    FailingAllocation(const void* symbolInModule, std::size_t nth);
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;

    // Whether the failure happened: false once the code asked for fewer
    // than `nth` allocations, which ends a sweep over every one of them.
    bool Failed() const;
};

}  // namespace korvane::testhost
