#pragma once

#include "travesty/view.h"

namespace korvane {

// Gives `view`, the framework's editor view, a key handler that types the
// characters beyond ASCII which a host forwards through onKeyDown into the
// editor. The framework refuses them there, so in hosts that forward their
// keys instead of letting the editor's window take them, no accented letter
// could be typed.
void TypeForwardedCharacters(v3_plugin_view** view);

}  // namespace korvane
