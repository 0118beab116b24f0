#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <string>

namespace korvane {

// The state of one search for the host's main window, alive for one probe.
// An atom is 0 when the server does not know its name.
struct WindowSearch {
    xcb_connection_t* connection = nullptr;
    xcb_atom_t pidAtom = 0;
    xcb_atom_t nameAtom = 0;
    xcb_atom_t utf8Atom = 0;
    std::int32_t ownProcessId = 0;
    std::int32_t parentProcessId = 0;
    std::string bestTitle;
    std::int64_t bestArea = 0;
};

// The walk from `window` at `depth` down to depth 2, each window before its
// children. Only a strictly larger titled window replaces the best, so the
// first of equally large ones in walk order wins. The requests of a whole
// level go out before any of their replies is awaited, so a probe waits on
// the server a few times instead of several times for every window.
void FindLargestOwnWindow(WindowSearch& search, xcb_window_t window, int depth);

}  // namespace korvane
