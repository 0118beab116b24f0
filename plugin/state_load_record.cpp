/*
 * Keeps, per thread, the state value an adapter expects and whether it was applied;
 * ExpectedStateLoad sets and clears both, and the plug-in's load calls MayApplyState and
 * NoteStateApplied in between.
 */
#include "state_load_record.h"

#include "core/state_text.h"

#include <optional>

namespace korvane {

namespace {

// The value expected, none outside an adapter's load.
thread_local std::optional<std::string_view> expected;
thread_local bool applied = false;

}  // namespace

ExpectedStateLoad::ExpectedStateLoad(std::string_view value) {
    expected = value;
    applied = false;
}

ExpectedStateLoad::~ExpectedStateLoad() { expected.reset(); }

// Dereferences expected, so it must be called only while an ExpectedStateLoad lives.
bool ExpectedStateLoad::Whole() const { return applied || !IsStateText(*expected); }

bool MayApplyState(std::string_view value) { return !expected.has_value() || *expected == value; }

void NoteStateApplied() { applied = true; }

}  // namespace korvane
