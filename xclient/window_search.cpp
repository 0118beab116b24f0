#include "xclient/window_search.h"

#include "files/little_endian.h"
#include "xclient/probe_connection.h"
#include "xclient/x_wire.h"

#include <unistd.h>

#include <array>
#include <cstddef>
#include <exception>
#include <vector>

namespace korvane {
namespace {

using xproto::Bytes;

constexpr int kMaxDepth = 2;
// In 32-bit units: at most 4096 bytes of title.
constexpr std::uint32_t kTitleLength = 1024;
// Far more windows than a desktop has, yet a few hundred kilobytes at most.
constexpr std::size_t kMaxWalkWindows = 16384;

// The longest honest reply to each request.
constexpr std::size_t kAtomReplyBytes = xproto::kHeaderBytes;
constexpr std::size_t kPidReplyBytes = xproto::kHeaderBytes + 4;
constexpr std::size_t kAttributesReplyBytes = xproto::kHeaderBytes + 12;
constexpr std::size_t kGeometryReplyBytes = xproto::kHeaderBytes;
constexpr std::size_t kTitleReplyBytes = xproto::kHeaderBytes + 4 * kTitleLength;
constexpr std::size_t kTreeReplyBytes = xproto::kHeaderBytes + 4 * kMaxWalkWindows;

// A window of the walk. Its children are the windows [firstChild,
// firstChild + childCount) of the next level.
struct WalkWindow {
    std::uint32_t window = 0;
    std::uint16_t pid = 0;
    // Not sent at the depth limit, where the walk goes no deeper.
    std::uint16_t tree = 0;
    bool own = false;
    std::size_t firstChild = 0;
    std::size_t childCount = 0;
};

// The windows of the walk by depth, each level in the order the server
// lists the children of the level above.
using WalkLevels = std::array<std::vector<WalkWindow>, kMaxDepth + 1>;

void RequestLevel(WindowSearch& search, std::vector<WalkWindow>& level, int depth)
{
    for (WalkWindow& walked : level) {
        walked.pid = search.connection->Queue(
            xproto::GetPropertyRequest(walked.window, search.pidAtom, xproto::kAtomCardinal, 1));
        if (depth < kMaxDepth)
            walked.tree = search.connection->Queue(xproto::QueryTreeRequest(walked.window));
    }
}

bool BelongsToUs(const WindowSearch& search, const Bytes& reply)
{
    const auto value = xproto::PropertyOf(reply);
    if (!value || value->format != 32 || value->bytes.size() != 4)
        return false;
    const auto pid = static_cast<std::int32_t>(little_endian::Get32(value->bytes.data()));
    return pid == search.ownProcessId || pid == search.parentProcessId;
}

// Takes the replies of one level in the order of their requests; false when
// the tree grows past the bound, which also breaks the connection's use.
bool ReadLevel(WindowSearch& search, std::vector<WalkWindow>& level, std::vector<WalkWindow>* children,
               std::size_t& walked)
{
    for (WalkWindow& window : level) {
        window.own = BelongsToUs(search, search.connection->ReplyTo(window.pid, kPidReplyBytes));
        if (children == nullptr)
            continue;
        window.firstChild = children->size();
        const auto ids = xproto::ChildrenOf(search.connection->ReplyTo(window.tree, kTreeReplyBytes));
        if (!ids)
            continue;
        walked += ids->size();
        if (walked > kMaxWalkWindows)
            return false;
        for (const std::uint32_t id : *ids)
            children->push_back(WalkWindow{id});
        window.childCount = ids->size();
    }
    return !search.connection->Broken();
}

// The windows of ours in walk order: depth first, each window before its
// children, whatever the order of the requests.
void CollectOwn(const WalkLevels& levels, int depth, std::size_t index, std::vector<std::uint32_t>& own)
{
    const WalkWindow& window = levels[depth][index];
    if (window.own)
        own.push_back(window.window);
    if (depth == kMaxDepth)
        return;
    for (std::size_t i = 0; i < window.childCount; ++i)
        CollectOwn(levels, depth + 1, window.firstChild + i, own);
}

// Area of each window when it is viewable, else 0.
std::vector<std::int64_t> ViewableAreas(WindowSearch& search, const std::vector<std::uint32_t>& windows)
{
    std::vector<std::pair<std::uint16_t, std::uint16_t>> requests;
    for (const std::uint32_t window : windows) {
        const auto attributes = search.connection->Queue(xproto::GetWindowAttributesRequest(window));
        requests.emplace_back(attributes, search.connection->Queue(xproto::GetGeometryRequest(window)));
    }
    std::vector<std::int64_t> areas;
    for (const auto& [attributes, geometry] : requests) {
        const auto state = xproto::MapStateOf(search.connection->ReplyTo(attributes, kAttributesReplyBytes));
        const auto area = xproto::AreaOf(search.connection->ReplyTo(geometry, kGeometryReplyBytes));
        areas.push_back(state == xproto::kMapStateViewable && area ? *area : 0);
    }
    return areas;
}

std::string PropertyText(WindowSearch& search, std::uint32_t window, std::uint32_t property, std::uint32_t type)
{
    const auto sequence =
        search.connection->Queue(xproto::GetPropertyRequest(window, property, type, kTitleLength));
    const auto value = xproto::PropertyOf(search.connection->ReplyTo(sequence, kTitleReplyBytes));
    return value ? value->bytes : std::string();
}

// _NET_WM_NAME in UTF-8, else the legacy WM_NAME bytes as they are.
std::string WindowTitle(WindowSearch& search, std::uint32_t window)
{
    std::string title;
    if (search.nameAtom != 0)
        title = PropertyText(search, window, search.nameAtom, search.utf8Atom);
    if (title.empty())
        title = PropertyText(search, window, xproto::kAtomWmName, xproto::kAtomString);
    return title;
}

// Only names the server knows: an unknown one yields 0.
void InternAtoms(WindowSearch& search)
{
    const auto pid = search.connection->Queue(xproto::InternAtomRequest("_NET_WM_PID"));
    const auto name = search.connection->Queue(xproto::InternAtomRequest("_NET_WM_NAME"));
    const auto utf8 = search.connection->Queue(xproto::InternAtomRequest("UTF8_STRING"));
    search.pidAtom = xproto::AtomOf(search.connection->ReplyTo(pid, kAtomReplyBytes)).value_or(0);
    search.nameAtom = xproto::AtomOf(search.connection->ReplyTo(name, kAtomReplyBytes)).value_or(0);
    search.utf8Atom = xproto::AtomOf(search.connection->ReplyTo(utf8, kAtomReplyBytes)).value_or(0);
}

std::string SearchHostWindow(ProbeConnection& probe)
{
    ProbeSession session(probe);
    WindowSearch search;
    search.connection = session.Wire();
    if (search.connection == nullptr)
        return std::string();
    InternAtoms(search);
    search.ownProcessId = static_cast<std::int32_t>(getpid());
    search.parentProcessId = static_cast<std::int32_t>(getppid());
    const auto root = search.connection->Root();
    if (root && search.pidAtom != 0)
        FindLargestOwnWindow(search, *root, 0);
    // What a server that broke the protocol said before is not trusted either.
    return search.connection->Broken() ? std::string() : search.bestTitle;
}

}  // namespace

void FindLargestOwnWindow(WindowSearch& search, std::uint32_t window, int depth)
{
    WalkLevels levels;
    levels[depth].push_back(WalkWindow{window});
    std::size_t walked = 1;
    for (int level = depth; level <= kMaxDepth; ++level) {
        RequestLevel(search, levels[level], level);
        auto* children = level < kMaxDepth ? &levels[level + 1] : nullptr;
        if (!ReadLevel(search, levels[level], children, walked))
            return search.connection->Abandon();
    }
    std::vector<std::uint32_t> own;
    CollectOwn(levels, depth, 0, own);
    const std::vector<std::int64_t> areas = ViewableAreas(search, own);
    for (std::size_t i = 0; i < own.size() && !search.connection->Broken(); ++i) {
        if (areas[i] <= search.bestArea)
            continue;
        std::string title = WindowTitle(search, own[i]);
        if (title.empty())
            continue;
        search.bestTitle = std::move(title);
        search.bestArea = areas[i];
    }
}

std::string FindHostWindowTitle(ProbeConnection& probe)
{
    // An exception must not leave the looking thread; the session closes on
    // the way.
    try {
        return SearchHostWindow(probe);
    } catch (const std::exception&) {
        return std::string();
    }
}

}  // namespace korvane
