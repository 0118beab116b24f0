#include "core/window_search.h"

#include "core/probe_connection.h"
#include "core/project_name.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace korvane {
namespace {

constexpr int kMaxDepth = 2;
// In 32-bit units: at most 4096 bytes of title.
constexpr std::uint32_t kTitleLength = 1024;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

// Takes the reply of a request; an error (a window that vanished meanwhile)
// is released here instead of piling up in the event queue.
template <typename Reply, typename Cookie,
          Reply* (*Fetch)(xcb_connection_t*, Cookie, xcb_generic_error_t**)>
ReplyPtr<Reply> Await(xcb_connection_t* connection, Cookie cookie)
{
    xcb_generic_error_t* error = nullptr;
    ReplyPtr<Reply> reply(Fetch(connection, cookie, &error));
    std::free(error);
    return reply;
}

ReplyPtr<xcb_get_property_reply_t> GetProperty(xcb_connection_t* connection, xcb_window_t window,
                                               xcb_atom_t property, xcb_atom_t type,
                                               std::uint32_t length)
{
    return Await<xcb_get_property_reply_t, xcb_get_property_cookie_t, xcb_get_property_reply>(
        connection, xcb_get_property(connection, 0, window, property, type, 0, length));
}

bool BelongsToUs(const WindowSearch& search, xcb_window_t window)
{
    auto reply = GetProperty(search.connection, window, search.pidAtom, XCB_ATOM_CARDINAL, 1);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4)
        return false;
    const auto pid = static_cast<std::int32_t>(
        *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())));
    return pid == search.ownProcessId || pid == search.parentProcessId;
}

// Area of the window when it is viewable, else 0.
std::int64_t ViewableArea(const WindowSearch& search, xcb_window_t window)
{
    auto attributes = Await<xcb_get_window_attributes_reply_t, xcb_get_window_attributes_cookie_t,
                            xcb_get_window_attributes_reply>(
        search.connection, xcb_get_window_attributes(search.connection, window));
    auto geometry = Await<xcb_get_geometry_reply_t, xcb_get_geometry_cookie_t,
                          xcb_get_geometry_reply>(search.connection,
                                                  xcb_get_geometry(search.connection, window));
    if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return 0;
    return static_cast<std::int64_t>(geometry->width) * geometry->height;
}

std::string PropertyText(const WindowSearch& search, xcb_window_t window, xcb_atom_t property,
                         xcb_atom_t type)
{
    auto reply = GetProperty(search.connection, window, property, type, kTitleLength);
    if (!reply)
        return std::string();
    const int length = xcb_get_property_value_length(reply.get());
    if (length <= 0)
        return std::string();
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<std::size_t>(length));
}

// _NET_WM_NAME in UTF-8, else the legacy WM_NAME bytes as they are.
std::string WindowTitle(const WindowSearch& search, xcb_window_t window)
{
    std::string title;
    if (search.nameAtom != 0)
        title = PropertyText(search, window, search.nameAtom, search.utf8Atom);
    if (title.empty())
        title = PropertyText(search, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
    return title;
}

xcb_atom_t ExistingAtom(xcb_connection_t* connection, const char* name)
{
    auto reply = Await<xcb_intern_atom_reply_t, xcb_intern_atom_cookie_t, xcb_intern_atom_reply>(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name));
    return reply ? reply->atom : 0;
}

}  // namespace

void FindLargestOwnWindow(WindowSearch& search, xcb_window_t window, int depth)
{
    if (BelongsToUs(search, window)) {
        const std::int64_t area = ViewableArea(search, window);
        if (area > search.bestArea) {
            std::string title = WindowTitle(search, window);
            if (!title.empty()) {
                search.bestTitle = std::move(title);
                search.bestArea = area;
            }
        }
    }
    if (depth == kMaxDepth)
        return;
    auto tree = Await<xcb_query_tree_reply_t, xcb_query_tree_cookie_t, xcb_query_tree_reply>(
        search.connection, xcb_query_tree(search.connection, window));
    if (!tree)
        return;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < count; ++i)
        FindLargestOwnWindow(search, children[i], depth + 1);
}

std::string FindHostWindowTitle(ProbeConnection& probe)
{
    WindowSearch search;
    search.connection = probe.Open();
    if (search.connection == nullptr)
        return std::string();
    if (xcb_connection_has_error(search.connection)) {
        probe.Close(search.connection);
        return std::string();
    }
    search.pidAtom = ExistingAtom(search.connection, "_NET_WM_PID");
    search.nameAtom = ExistingAtom(search.connection, "_NET_WM_NAME");
    search.utf8Atom = ExistingAtom(search.connection, "UTF8_STRING");
    search.ownProcessId = static_cast<std::int32_t>(getpid());
    search.parentProcessId = static_cast<std::int32_t>(getppid());

    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(search.connection));
    if (screens.rem > 0 && search.pidAtom != 0)
        FindLargestOwnWindow(search, screens.data->root, 0);
    probe.Close(search.connection);
    return search.bestTitle;
}

}  // namespace korvane
