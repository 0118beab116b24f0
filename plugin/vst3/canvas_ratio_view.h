#pragma once

#include "travesty/view.h"

namespace korvane {

// Gives `view`, the framework's editor view, a size check that fits a host's
// size to the editor's canvas ratio. The framework keeps the ratio of the
// rounded minimum size, which misses the canvas ratio by up to half a pixel at
// most scale factors, so a host's resize would come out a pixel off the
// editor's size rules and store a zoom that shrinks the next opening.
void FitHostSizesToCanvas(v3_plugin_view** view);

}  // namespace korvane
