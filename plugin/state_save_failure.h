#pragma once

namespace korvane {

// The framework takes whatever text the plug-in's state save returns and
// reports success to the host, an empty one too. The plug-in notes here when
// it had no state text to give, and each format's adapter asks after the
// framework's save, so that the host hears of the failure instead of keeping
// an empty state. Per thread: the host saves each instance on one thread.
void NoteStateSaveFailure();
// Whether a failure was noted on this thread since the last call.
bool TakeStateSaveFailure();

}  // namespace korvane
