#pragma once

// Makes one C++ allocation of a loaded plug-in module fail, as memory
// pressure would. The test program replaces malloc, which the operator new of
// the module's own C++ runtime calls through the dynamic linker; only calls
// from there fail, so that the plug-in's handling of a failed allocation is
// under test, not the C libraries' that it builds on (which do not all check
// for one), nor the test program's. The module must keep its symbol table.

#include <cstddef>

namespace korvane::testhost {

// While it lives, the `nth` allocation (from 1) through the operator new of
// the module holding `symbolInModule` fails, and so do the next ones up to
// `count` in all; every other succeeds. The plug-in tries a refused
// allocation once more after giving back its reserve, so a count of 2 makes
// the allocation fail for good.
class FailingAllocation {
public:
    // Whose allocations count: every thread's, or only those of the threads
    // the module runs of its own, not of the one that arms the failure.
    enum Threads { AllThreads, OtherThreads };

    FailingAllocation(const void* symbolInModule, std::size_t nth, std::size_t count = 2,
                      Threads threads = AllThreads);
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;

    // Whether the failure happened: false once the code asked for fewer
    // than `nth` allocations, which ends a sweep over every one of them.
    bool Failed() const;
};

}  // namespace korvane::testhost
