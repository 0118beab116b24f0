#include "core/window_search.h"

#include "core/probe_connection.h"
#include "core/project_name.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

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
// is released here instead of piling up in the event queue. On a connection
// that failed, a cut one too, it returns null at once.
template <typename Reply, typename Cookie,
          Reply* (*Fetch)(xcb_connection_t*, Cookie, xcb_generic_error_t**)>
ReplyPtr<Reply> Await(xcb_connection_t* connection, Cookie cookie)
{
    xcb_generic_error_t* error = nullptr;
    ReplyPtr<Reply> reply(Fetch(connection, cookie, &error));
    std::free(error);
    return reply;
}

ReplyPtr<xcb_get_property_reply_t> AwaitProperty(xcb_connection_t* connection,
                                                 xcb_get_property_cookie_t cookie)
{
    return Await<xcb_get_property_reply_t, xcb_get_property_cookie_t, xcb_get_property_reply>(
        connection, cookie);
}

// A window of the walk whose requests are in flight. Its children are the
// windows [firstChild, firstChild + childCount) of the next level.
struct PendingWindow {
    xcb_window_t window = 0;
    xcb_get_property_cookie_t pid{};
    // Not sent at the depth limit, where the walk goes no deeper.
    xcb_query_tree_cookie_t tree{};
    std::size_t firstChild = 0;
    std::size_t childCount = 0;
};

// The windows of the walk by depth, each level in the order the server
// lists the children of the level above.
using WalkLevels = std::array<std::vector<PendingWindow>, kMaxDepth + 1>;

PendingWindow RequestWindow(const WindowSearch& search, xcb_window_t window, int depth)
{
    PendingWindow pending;
    pending.window = window;
    pending.pid = xcb_get_property(search.connection, 0, window, search.pidAtom, XCB_ATOM_CARDINAL, 0, 1);
    if (depth < kMaxDepth)
        pending.tree = xcb_query_tree(search.connection, window);
    return pending;
}

// Awaits the children of every window of `parents` and sends the requests of
// all of them before any of their replies is awaited: the replies of one
// level then come back together, in one wait on the server.
void RequestChildren(const WindowSearch& search, std::vector<PendingWindow>& parents,
                     std::vector<PendingWindow>& children, int childDepth)
{
    for (PendingWindow& parent : parents) {
        auto tree = Await<xcb_query_tree_reply_t, xcb_query_tree_cookie_t, xcb_query_tree_reply>(
            search.connection, parent.tree);
        parent.firstChild = children.size();
        if (!tree)
            continue;
        const xcb_window_t* ids = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        for (int i = 0; i < count; ++i)
            children.push_back(RequestWindow(search, ids[i], childDepth));
        parent.childCount = children.size() - parent.firstChild;
    }
}

bool BelongsToUs(const WindowSearch& search, xcb_get_property_cookie_t pidCookie)
{
    auto reply = AwaitProperty(search.connection, pidCookie);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4)
        return false;
    const auto pid = static_cast<std::int32_t>(
        *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())));
    return pid == search.ownProcessId || pid == search.parentProcessId;
}

// Area of the window when it is viewable, else 0.
std::int64_t ViewableArea(const WindowSearch& search, xcb_window_t window)
{
    const auto attributesCookie = xcb_get_window_attributes(search.connection, window);
    const auto geometryCookie = xcb_get_geometry(search.connection, window);
    auto attributes = Await<xcb_get_window_attributes_reply_t, xcb_get_window_attributes_cookie_t,
                            xcb_get_window_attributes_reply>(search.connection, attributesCookie);
    auto geometry = Await<xcb_get_geometry_reply_t, xcb_get_geometry_cookie_t, xcb_get_geometry_reply>(
        search.connection, geometryCookie);
    if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return 0;
    return static_cast<std::int64_t>(geometry->width) * geometry->height;
}

std::string PropertyText(const WindowSearch& search, xcb_window_t window, xcb_atom_t property,
                         xcb_atom_t type)
{
    auto reply = AwaitProperty(search.connection,
                               xcb_get_property(search.connection, 0, window, property, type, 0, kTitleLength));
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

// A window of ours becomes the best when it is larger than the best so far
// and has a title.
void ConsiderOwnWindow(WindowSearch& search, xcb_window_t window)
{
    const std::int64_t area = ViewableArea(search, window);
    if (area <= search.bestArea)
        return;
    std::string title = WindowTitle(search, window);
    if (title.empty())
        return;
    search.bestTitle = std::move(title);
    search.bestArea = area;
}

// Takes the walk's replies depth first, each window before its children, so
// that the order of the decisions does not depend on the order of the
// requests.
void Decide(WindowSearch& search, const WalkLevels& levels, int depth, std::size_t index)
{
    const PendingWindow& pending = levels[depth][index];
    if (BelongsToUs(search, pending.pid))
        ConsiderOwnWindow(search, pending.window);
    if (depth == kMaxDepth)
        return;
    for (std::size_t i = 0; i < pending.childCount; ++i)
        Decide(search, levels, depth + 1, pending.firstChild + i);
}

xcb_intern_atom_cookie_t RequestAtom(xcb_connection_t* connection, const char* name)
{
    return xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name);
}

xcb_atom_t AwaitAtom(xcb_connection_t* connection, xcb_intern_atom_cookie_t cookie)
{
    auto reply = Await<xcb_intern_atom_reply_t, xcb_intern_atom_cookie_t, xcb_intern_atom_reply>(
        connection, cookie);
    return reply ? reply->atom : 0;
}

// Only names the server knows: an unknown one yields 0.
void InternAtoms(WindowSearch& search)
{
    const auto pid = RequestAtom(search.connection, "_NET_WM_PID");
    const auto name = RequestAtom(search.connection, "_NET_WM_NAME");
    const auto utf8 = RequestAtom(search.connection, "UTF8_STRING");
    search.pidAtom = AwaitAtom(search.connection, pid);
    search.nameAtom = AwaitAtom(search.connection, name);
    search.utf8Atom = AwaitAtom(search.connection, utf8);
}

}  // namespace

void FindLargestOwnWindow(WindowSearch& search, xcb_window_t window, int depth)
{
    WalkLevels levels;
    levels[depth].push_back(RequestWindow(search, window, depth));
    for (int level = depth; level < kMaxDepth; ++level)
        RequestChildren(search, levels[level], levels[level + 1], level + 1);
    Decide(search, levels, depth, 0);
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
    InternAtoms(search);
    search.ownProcessId = static_cast<std::int32_t>(getpid());
    search.parentProcessId = static_cast<std::int32_t>(getppid());

    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(search.connection));
    if (screens.rem > 0 && search.pidAtom != 0)
        FindLargestOwnWindow(search, screens.data->root, 0);
    probe.Close(search.connection);
    return search.bestTitle;
}

}  // namespace korvane
