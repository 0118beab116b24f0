#include "xclient/top_level_window.h"

#include "xclient/x_protocol.h"
#include "xclient/x_wire.h"

#include <cstddef>
#include <optional>

namespace korvane {

namespace {

// Deeper than any host nests its plug-in windows; a server that reports a
// loop of parents ends here.
constexpr int kMaxLevels = 64;
// An atom's reply, and a property's asked for with no length, are a head alone.
constexpr std::size_t kHeadOnlyReplyBytes = xproto::kHeaderBytes;
// More children than a host's window holds; a longer answer ends the walk.
constexpr std::size_t kTreeReplyBytes = xproto::kHeaderBytes + 4 * 16384;

}  // namespace

std::uint32_t FindTopLevel(XWire& wire, std::uint32_t window)
{
    const std::uint32_t wmState =
        xproto::AtomOf(wire.ReplyTo(wire.Queue(xproto::InternAtomRequest("WM_STATE")), kHeadOnlyReplyBytes))
            .value_or(0);
    for (int level = 0; level < kMaxLevels; ++level) {
        const std::uint16_t tree = wire.Queue(xproto::QueryTreeRequest(window));
        std::optional<std::uint16_t> state;
        if (wmState != 0)
            state = wire.Queue(xproto::GetPropertyRequest(window, wmState, 0, 0));
        // No parent when the server could not tell.
        const xproto::TreeLinks links =
            xproto::TreeLinksOf(wire.ReplyTo(tree, kTreeReplyBytes)).value_or(xproto::TreeLinks{});
        if (state) {
            const auto property = xproto::PropertyOf(wire.ReplyTo(*state, kHeadOnlyReplyBytes));
            // A property that exists has a format, even asked for with no length.
            if (property && property->format != 0)
                return window;
        }
        if (links.parent == links.root || links.parent == 0)
            return window;
        window = links.parent;
    }
    return window;
}

}  // namespace korvane
