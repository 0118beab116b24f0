#pragma once

#include <atomic>

namespace korvane {

// The framework's function that an entry of its objects' inline tables held
// before ours took its place. Every object of a kind holds the same function,
// so one is kept per entry.
template <typename Function>
class ReplacedFunction {
public:
    // Puts `ours` into `entry`. An object handed out twice keeps ours, and the
    // framework's is never lost to it.
    void Replace(Function& entry, Function ours)
    {
        if (entry == ours)
            return;
        framework.store(entry, std::memory_order_relaxed);
        entry = ours;
    }

    Function Framework() const { return framework.load(std::memory_order_relaxed); }

private:
    std::atomic<Function> framework{nullptr};
};

}  // namespace korvane
