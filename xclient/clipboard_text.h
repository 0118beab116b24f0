#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace korvane {

class XWire;

// The text that the owner of the CLIPBOARD selection offers now, read over
// `wire` (handshake done) into a window of this connection: UTF-8 text as
// the owner names it, taken whole or, when the owner offers it only piece by
// piece, read piece by piece to its end. Empty when there is no owner, the
// owner refuses or offers no text, goes away or keeps its answer back until
// `until`, or the text is longer than `maxBytes`: a paste brings what the
// clipboard holds now, all of it, or nothing. Whatever the owner or the
// server send, nothing on this connection can reach a handler of the host's.
std::string ReadClipboardText(XWire& wire, std::size_t maxBytes, std::chrono::steady_clock::time_point until);

}  // namespace korvane
