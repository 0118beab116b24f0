#pragma once

#include <cstdint>

namespace korvane {

class XWire;

// The window a dialog of the editor's should stay above: the host's
// top-level window that holds the editor's `window`, which is the nearest of
// its ancestors that the window manager manages (it carries WM_STATE);
// without a window manager, the ancestor right below the root. Window
// managers take no embedded child as a dialog's parent. `window` itself when
// the server cannot tell; `wire` is broken when the server failed the walk.
std::uint32_t FindTopLevel(XWire& wire, std::uint32_t window);

}  // namespace korvane
