#pragma once

// Makes one allocation of a loaded plug-in module fail, as memory pressure
// would. The test program replaces malloc and realloc, which the module calls
// through the dynamic linker. By default only the calls of the operator new
// of the module's own C++ runtime fail, so that the plug-in's handling of a
// failed allocation is under test, not the C libraries' that it builds on
// (which do not all check for one), nor the test program's; the framework's
// strings, which call malloc and realloc themselves, are reached by failing
// every call from the module's code. The module must keep its symbol table.

#include <cstddef>

namespace korvane::testhost {

// While it lives, the `nth` allocation (from 1) through the operator new of
// the module holding `symbolInModule` fails, and so do the next ones up to
// `count` in all; every other succeeds. The plug-in tries a refused
// allocation once more after giving back its reserve, so a count of 2 makes
// the allocation fail for good. With `thread`, only the allocations of the
// threads of that name count and fail: what other threads allocate
// meanwhile leaves the sweep alone.
enum class FailingCalls {
    // Calls of the module's operator new.
    OperatorNew,
    // Every malloc and realloc called from the module's code.
    AnyInModule,
};

class FailingAllocation {
public:
    // Whose allocations count: every thread's, or only those of the threads
    // the module runs of its own, not of the one that arms the failure.
    enum Threads { AllThreads, OtherThreads };

    FailingAllocation(const void* symbolInModule, std::size_t nth, std::size_t count = 2,
                      FailingCalls calls = FailingCalls::OperatorNew, Threads threads = AllThreads,
                      const char* thread = nullptr);
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;

    // Whether the failure happened: false once the code asked for fewer
    // than `nth` allocations, which ends a sweep over every one of them.
    bool Failed() const;
};

}  // namespace korvane::testhost
