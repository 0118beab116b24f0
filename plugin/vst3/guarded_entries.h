#pragma once

#include "replaced_function.h"

#include "no_throw.h"


namespace korvane {

// An entry of the framework's inline function tables that answers `failure`
// in place of an exception. Put<member>(table) puts it into the table of one
// object; every object of a kind holds the same framework function. An entry
// of the audio thread is `realTime`: it takes no memory reserve.
template <auto member, auto failure, bool realTime = false>
struct GuardedEntry;

template <typename Table, typename Result, typename... Args, Result (V3_API* Table::*member)(void*, Args...),
          auto failure, bool realTime>
struct GuardedEntry<member, failure, realTime> {
    using Function = Result(V3_API*)(void*, Args...);

    static void Put(Table& table) { framework.Replace(table.*member, Call); }

    static Result V3_API Call(void* self, Args... args)
    {
        return GuardedCall<failure, realTime>([&] { return framework.Framework()(self, args...); });
    }

    static inline ReplacedFunction<Function> framework;
};

}  // namespace korvane
