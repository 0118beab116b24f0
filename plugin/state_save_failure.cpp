/*
 * Keeps a per-thread flag that NoteStateSaveFailure sets and TakeStateSaveFailure reads and
 * clears.
 */
#include "state_save_failure.h"

namespace korvane {

namespace {

thread_local bool failed = false;

}  // namespace

void NoteStateSaveFailure() { failed = true; }

bool TakeStateSaveFailure() {
    const bool noted = failed;
    failed = false;
    return noted;
}

}  // namespace korvane
