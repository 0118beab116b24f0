#pragma once

#include <string>
#include <string_view>

#include "framework_state.h"
#include "state_save_record.h"

namespace korvane {

// The framework hands the plug-in's state load whatever it made of the
// host's bytes: its CLAP and VST3 readers append the stream to a string that
// silently drops a piece when it cannot grow, and every reader reports
// success whether the plug-in was reached or not. So each format's adapter
// notes the state value it read itself before the framework's load runs; the
// plug-in applies that very value or nothing, and notes that it did; the
// adapter tells the host that the load failed when a state text was read and
// not applied. Per thread: the host loads each instance on one thread.

// While it lives, the plug-in's state load applies `value` alone, which an
// adapter read from the host (empty when the host's bytes hold none).
class ExpectedStateLoad {
public:
    explicit ExpectedStateLoad(std::string_view value);
    ~ExpectedStateLoad();
    ExpectedStateLoad(const ExpectedStateLoad&) = delete;
    ExpectedStateLoad& operator=(const ExpectedStateLoad&) = delete;

    // Whether the load is whole: the value expected is no state text, so
    // there was nothing to apply, or the plug-in applied it.
    bool Whole() const;
};

// The CLAP and VST3 load of `frame`, the bytes the adapter read from the
// host: `load` runs the framework's load over them and answers whether it
// reported success. True only when the frame is whole, the framework
// succeeded and the state text in the frame, if any, was applied whole.
template <typename Load>
bool LoadWholeFrame(const std::string& frame, Load load) {
    if (!IsFrameworkState(frame))
        return false;
    const ExpectedStateLoad expected(FrameworkStateValue(frame, kStateKey).value_or(std::string_view()));
    return load() && expected.Whole();
}

// Called by the plug-in's state load: whether `value` may be applied, that
// is no adapter expects a value or it is the one expected.
bool MayApplyState(std::string_view value);
// Called by the plug-in's state load once the value is applied whole.
void NoteStateApplied();

}  // namespace korvane
