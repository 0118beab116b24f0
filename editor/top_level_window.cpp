/*
 * Finds the top-level window containing a given X11 window over a short-lived XCB connection of
 * its own. Starting from the given window it walks up through parents, stopping at the first
 * window that carries WM_STATE, at a direct child of the root, when a tree query fails, or after
 * kMaxLevels steps. If the connection fails, the input window is returned unchanged.
 */
#include "editor/top_level_window.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace DISTRHO {

namespace {

// Deeper than any host nests its plug-in windows; a server that reports a
// loop of parents ends here.
constexpr int kMaxLevels = 64;

// A property that is missing comes back with type NONE; a failed reply counts as missing, and the
// reply is always freed.
bool HasProperty(xcb_connection_t* connection, xcb_get_property_cookie_t cookie)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    const bool has = reply != nullptr && reply->type != XCB_ATOM_NONE;
    std::free(reply);
    return has;
}

xcb_atom_t WmStateAtom(xcb_connection_t* connection)
{
    const char* name = "WM_STATE";
    // only_if_exists is 1, so if no WM_STATE atom exists yet the result is NONE and the loop
    // relies on the tree walk alone.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

std::uint32_t FindTopLevel(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_atom_t wmState = WmStateAtom(connection);
    for (int level = 0; level < kMaxLevels; ++level) {
        // The tree query is sent before the property request, so both are in flight together; when
        // the property settles the answer, the pending tree reply is discarded rather than left
        // unread.
        const xcb_query_tree_cookie_t treeCookie = xcb_query_tree(connection, window);
        if (wmState != XCB_ATOM_NONE) {
            const xcb_get_property_cookie_t stateCookie =
                xcb_get_property(connection, 0, window, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0);
            if (HasProperty(connection, stateCookie)) {
                xcb_discard_reply(connection, treeCookie.sequence);
                return window;
            }
        }
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, treeCookie, nullptr);
        if (tree == nullptr)
            return window;
        const xcb_window_t parent = tree->parent;
        const xcb_window_t root = tree->root;
        std::free(tree);
        // A child of the root is taken as the top level even without WM_STATE.
        if (parent == root || parent == XCB_WINDOW_NONE)
            return window;
        window = parent;
    }
    return window;
}

}  // namespace

std::uint32_t TopLevelWindow(std::uint32_t window)
{
    // A null display name connects to the default display, separate from any connection the host
    // holds.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const std::uint32_t topLevel = xcb_connection_has_error(connection) ? window : FindTopLevel(connection, window);
    xcb_disconnect(connection);
    return topLevel;
}

}  // namespace DISTRHO
