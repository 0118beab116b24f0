#include "core/album/album_sync.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

#include "core/album/album_link.h"
#include "core/timer_core.h"

namespace korvane {
namespace {

// How often the writer thread looks at the song and the table.
constexpr std::chrono::milliseconds kPollInterval{1000};

// The writer thread's loop: a requested link or a step, then a wait of about
// a second unless poked, until the album is unlinked or the link is
// destroyed. Destruction takes one last step that writes what waits for the
// interval.
void RunAlbumWriter(TimerCore& core)
{
    AlbumLink& link = core.albumLink;
    AlbumWriter& writer = *link.writer;
    std::unique_lock<std::mutex> lock(link.mutex);
    for (;;) {
        const bool last = writer.stop;
        writer.poked = false;
        std::optional<AlbumLinkRequest> request;
        if (last)
            writer.flush = true;
        else
            request = std::exchange(writer.request, std::nullopt);
        if (!request && link.albumPath.empty())
            break;
        const std::uint64_t generation = writer.generation;
        lock.unlock();
        // A step that fails is tried again at the next one; the thread must
        // not end the host.
        try {
            if (request)
                LinkAlbumNow(core, *request, generation);
            else
                AlbumWriterStep(core);
        } catch (...) {
            if (request)
                ShowIfStillLatest(core, generation, request->create ? "COULD NOT CREATE THE FILE" : "ALBUM NOT FOUND");
        }
        lock.lock();
        if (last)
            break;
        if (!request)
            writer.wake.wait_for(lock, kPollInterval, [&writer] { return writer.stop || writer.poked; });
    }
    writer.running = false;
}

struct LinkedAlbum {
    std::string instanceId;
    std::string path;
};

// The albums that instances of this loaded module linked, the latest last;
// one entry per instance.
struct LinkedAlbums {
    std::mutex mutex;
    std::vector<LinkedAlbum> entries;
    // Raised with every change of `entries`; read without the mutex.
    std::atomic<std::uint64_t> changes{0};
};

LinkedAlbums& Linked()
{
    static LinkedAlbums linked;
    return linked;
}

}  // namespace

void StartAlbumWriter(TimerCore& core)
{
    if (!core.live)
        return;
    AlbumLink& link = core.albumLink;
    AlbumWriter& writer = *link.writer;
    std::lock_guard<std::mutex> lock(link.mutex);
    if (writer.stop || (link.albumPath.empty() && !writer.request))
        return;
    if (writer.running) {
        writer.poked = true;
        writer.wake.notify_all();
        return;
    }
    // A thread that left its loop has released the mutex for good; joining
    // it here cannot wait on anything.
    if (link.writerThread.joinable())
        link.writerThread.join();
    // Marked running only once the thread exists: a thread that cannot start
    // leaves the writer to be started again by the next call.
    link.writerThread = std::thread(RunAlbumWriter, std::ref(core));
    writer.running = true;
}

void StopAlbumWriter(AlbumLink& link)
{
    if (!link.writer)
        return;
    {
        std::lock_guard<std::mutex> lock(link.mutex);
        link.writer->stop = true;
    }
    link.writer->wake.notify_all();
    if (link.writerThread.joinable())
        link.writerThread.join();
}

void ResetAlbumWriter(AlbumLink& link)
{
    AlbumWriter& writer = *link.writer;
    writer.generation++;
    writer.request.reset();
    writer.flush = false;
    writer.fingerprint = 0;
    writer.settledFingerprint = 0;
    writer.taken = false;
    writer.changed = 0;
    writer.pending = false;
    writer.nextAttempt = 0;
    writer.extra = 0;
    writer.seen = AlbumFileStamp{};
    writer.poked = true;
    writer.wake.notify_all();
}

void FlushAlbumWriter(AlbumLink& link)
{
    // Also a change the writer has not taken yet: the step tells.
    AlbumWriter& writer = *link.writer;
    writer.flush = true;
    writer.poked = true;
    writer.wake.notify_all();
}

void RememberLinkedAlbum(const std::string& instanceId, const std::string& path)
{
    constexpr std::size_t kKept = 16;
    LinkedAlbums& linked = Linked();
    std::lock_guard<std::mutex> lock(linked.mutex);
    for (auto it = linked.entries.begin(); it != linked.entries.end(); ++it) {
        if (it->instanceId == instanceId) {
            linked.entries.erase(it);
            break;
        }
    }
    if (linked.entries.size() == kKept)
        linked.entries.erase(linked.entries.begin());
    linked.entries.push_back({instanceId, path});
    linked.changes.fetch_add(1, std::memory_order_relaxed);
}

void AlbumRestored(TimerCore& core)
{
    if (!core.live)
        return;
    std::string path;
    {
        std::lock_guard<std::mutex> lock(core.albumLink.mutex);
        path = core.albumLink.albumPath;
    }
    if (path.empty())
        return;
    RememberLinkedAlbum(core.workLog.instanceId, path);
    StartAlbumWriter(core);
}

std::uint64_t LinkedAlbumsChanges()
{
    return Linked().changes.load(std::memory_order_relaxed);
}

std::string OfferedAlbumFor(const std::string& instanceId)
{
    LinkedAlbums& linked = Linked();
    std::lock_guard<std::mutex> lock(linked.mutex);
    for (auto it = linked.entries.rbegin(); it != linked.entries.rend(); ++it) {
        if (it->instanceId != instanceId)
            return it->path;
    }
    return {};
}

void TimerCore::LinkAlbumFile(const std::string& path, bool create)
{
    if (path.empty())
        return;
    if (!live) {
        std::uint64_t generation = 0;
        {
            std::lock_guard<std::mutex> lock(albumLink.mutex);
            generation = albumLink.writer->generation;
        }
        LinkAlbumNow(*this, {path, create}, generation);
        return;
    }
    // A table chosen by the user may be large or hostile: the writer thread
    // reads it, away from the editor, and the result shows when it is known.
    // The latest choice wins over one still waiting or under way.
    {
        std::lock_guard<std::mutex> lock(albumLink.mutex);
        albumLink.writer->request = AlbumLinkRequest{path, create};
        albumLink.writer->generation++;
    }
    StartAlbumWriter(*this);
}

void TimerCore::AddToAlbum()
{
    std::string path;
    {
        std::lock_guard lock(mutex);
        path = offeredAlbumPath;
    }
    if (!path.empty())
        LinkAlbumFile(path, false);
}

}  // namespace korvane
