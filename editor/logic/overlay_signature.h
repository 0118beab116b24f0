#pragma once

#include "core/overlay_snapshot.h"
#include "editor/logic/frame_signature.h"

namespace DISTRHO {

// Adds to `signature` what the overlay panel draws from a prepared record:
// the panel's state and, of the model, only what the selected tab shows, as
// it is shown. The WORK LOG page signs its visible rows and the number of
// entries, not the whole log, and durations as whole seconds, so the record
// of a counting timer changes the signature once a second, not every tick.
void SignOverlay(FrameSignature& signature, const korvane::OverlaySnapshot& snapshot);

}  // namespace DISTRHO
