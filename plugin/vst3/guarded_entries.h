#pragma once

#include "replaced_function.h"

#include "no_throw.h"

#include <type_traits>

namespace korvane {

// An entry of the framework's inline function tables that answers `failure`
// in place of an exception. Put<member>(table) puts it into the table of one
// object; every object of a kind holds the same framework function.
template <auto member, auto failure>
struct GuardedEntry;

template <typename Table, typename Result, typename... Args, Result (V3_API* Table::*member)(void*, Args...),
          auto failure>
struct GuardedEntry<member, failure> {
    using Function = Result(V3_API*)(void*, Args...);

    static void Put(Table& table) { framework.Replace(table.*member, Call); }

    static Result V3_API Call(void* self, Args... args)
    {
        const auto call = [&] { return framework.Framework()(self, args...); };
        if constexpr (std::is_void_v<Result>)
            NoThrow(call);
        else
            return NoThrow(static_cast<Result>(failure), call);
    }

    static inline ReplacedFunction<Function> framework;
};

}  // namespace korvane
