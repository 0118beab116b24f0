#pragma once

#include <cstdint>
#include <string>

namespace korvane {

class ProbeConnection;
class XWire;

// The state of one search for the host's main window, alive for one probe.
// An atom is 0 when the server does not know its name.
struct WindowSearch {
    XWire* connection = nullptr;
    std::uint32_t pidAtom = 0;
    std::uint32_t nameAtom = 0;
    std::uint32_t utf8Atom = 0;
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
//
// A tree larger than any desktop's, or an answer that breaks the protocol,
// ends the walk with the connection broken.
void FindLargestOwnWindow(WindowSearch& search, std::uint32_t window, int depth);

// Title of the largest viewable window of this process or its parent, read
// over a connection of its own that `probe` can cut; empty on any failure.
std::string FindHostWindowTitle(ProbeConnection& probe);

}  // namespace korvane
