#include "core/team_sync.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <utility>
#include <unistd.h>

#include "files/atomic_file.h"
#include "files/read_file.h"
#include "core/format.h"
#include "core/team_file.h"
#include "core/timer_core.h"

namespace korvane {

namespace {

using SteadyClock = std::chrono::steady_clock;

// A sync pass at least this often; the TEAM page promises "every few seconds".
constexpr auto PassInterval = std::chrono::seconds(3);
// How often the thread looks at `changed` between passes.
constexpr auto PollInterval = std::chrono::milliseconds(500);
// How long a pass waits for another writer of this machine.
constexpr auto LockPatience = std::chrono::seconds(2);

std::error_code LastError(int fallback = EIO)
{
    return {errno != 0 ? errno : fallback, std::generic_category()};
}

// The file a path names, with links resolved, so members that reach one file
// by different paths share its lock.
std::string ResolvedPath(const std::string& path)
{
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr)
        return path;
    return resolved;
}

// The advisory lock of the writers on this machine: flock on a hidden file
// beside the team file. The team file itself cannot carry the lock, because
// every write replaces it with a new file.
class WriterLock {
public:
    WriterLock(const std::string& teamPath, const std::atomic<bool>* stop)
    {
        const std::string target = ResolvedPath(teamPath);
        const std::size_t slash = target.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
        const std::string lockPath = folder + "." + target.substr(slash + 1) + ".lock";
        errno = 0;
        fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            error = LastError();
            return;
        }
        const auto deadline = SteadyClock::now() + LockPatience;
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                error = LastError();
                return;
            }
            if (SteadyClock::now() >= deadline || (stop != nullptr && stop->load())) {
                error = std::make_error_code(std::errc::resource_unavailable_try_again);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    ~WriterLock()
    {
        // Closing the descriptor releases the lock.
        if (fd >= 0)
            ::close(fd);
    }

    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    std::error_code error;

private:
    int fd = -1;
};

// The file's identity, size and change times, when its last change is old
// enough for them to tell that it has not changed since: a file system with
// coarse times could otherwise hide a second change within the same tick.
std::optional<TeamFileStamp> SettledStamp(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    const auto age = std::chrono::system_clock::now() -
                     (std::chrono::system_clock::from_time_t(info.st_mtim.tv_sec) +
                      std::chrono::duration_cast<std::chrono::system_clock::duration>(
                          std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
    if (age < std::chrono::seconds(2))
        return std::nullopt;
    return TeamFileStamp{{static_cast<long long>(info.st_dev), static_cast<long long>(info.st_ino),
                          static_cast<long long>(info.st_size), static_cast<long long>(info.st_mtim.tv_sec),
                          static_cast<long long>(info.st_mtim.tv_nsec), static_cast<long long>(info.st_ctim.tv_sec),
                          static_cast<long long>(info.st_ctim.tv_nsec)}};
}

std::error_code ReadWholeFile(const std::string& path, std::string& text)
{
    errno = 0;
    if (!ReadFile(path.c_str(), text))
        return LastError();
    return {};
}

// Brings the mirror up to the core's log, position by position, and tells
// whether anything changed: an entry keeps its place while it grows or is
// edited and new ones arrive at the end, so usually few positions differ. The core mutex is held for one
// chunk of positions at a time, so a long log never holds up the tick for
// long; each entry is copied as one whole version, which is all the merge
// needs. A change flagged between two chunks (a restore, an edit) starts the
// walk again.
bool RefreshMirror(TimerCore& core, std::vector<WorkLogEntry>& mirror)
{
    constexpr std::size_t Chunk = 1024;
    std::size_t position = 0;
    bool copied = false;
    for (;;) {
        std::lock_guard lock(core.mutex);
        if (core.changed)
            position = 0;
        core.changed = false;
        const std::vector<WorkLogEntry>& log = core.workLog.entries;
        if (mirror.size() > log.size()) {
            mirror.erase(mirror.begin() + static_cast<std::ptrdiff_t>(log.size()), mirror.end());
            copied = true;
        }
        const std::size_t end = std::min(log.size(), position + Chunk);
        for (; position < end; ++position) {
            if (position == mirror.size()) {
                mirror.push_back(log[position]);
                copied = true;
            } else if (std::memcmp(&log[position].modified, &mirror[position].modified, sizeof(double)) != 0 ||
                       log[position].id != mirror[position].id) {
                // Bit for bit above, so that a NaN stamp equals itself.
                mirror[position] = log[position];
                copied = true;
            }
        }
        if (position >= log.size())
            return copied;
    }
}

StatusLine SyncedStatus(double unixSeconds)
{
    return StatusLine("Synced %s", FormatClockTime(unixSeconds));
}

// The reason is a system's error message, or `reasonKey` when it is ours.
StatusLine FailedStatus(const std::string& reason, const char* reasonKey)
{
    return StatusLine("Cannot write the team file (%s) - is the folder available?", reason, reasonKey);
}

StatusLine FullStatus()
{
    return StatusLine("Team file full - new time stays in this project only.");
}

}  // namespace

TeamPassResult RunTeamPass(TimerCore& core, TeamSyncMemory& memory, const std::string& path, TeamPass pass,
                           const std::atomic<bool>* stop)
{
    if (memory.path != path) {
        memory.path = path;
        memory.mirror.clear();
        memory.settledFile.reset();
    }

    // Held until the merged text has replaced the file, so that no other
    // writer of this machine replaces it in between with a text that lacks
    // what this pass read.
    const WriterLock writerLock(path, stop);

    std::size_t logSize = 0;
    {
        std::lock_guard<std::mutex> lock(core.mutex.ForReading());
        if (pass == TeamPass::Sync && core.teamPath != path)
            return TeamPassResult::Unlinked;
        logSize = core.workLog.entries.size();
    }
    // Grown here, so that the copy under the lock never moves the mirror.
    memory.mirror.reserve(logSize + 64);
    const bool logChanged = RefreshMirror(core, memory.mirror);

    // Nothing new on either side since the last pass: no need to read a
    // large file again.
    if (pass == TeamPass::Sync && !logChanged && !writerLock.error && memory.settledFile &&
        memory.settledFile == SettledStamp(path)) {
        StatusLine status = SyncedStatus(core.clock.SystemSeconds());
        std::lock_guard lock(core.mutex);
        if (core.teamPath != path)
            return TeamPassResult::Unlinked;
        core.teamStatus = std::move(status);
        return TeamPassResult::Linked;
    }
    memory.settledFile.reset();

    std::string fileText;
    const std::error_code readError = ReadWholeFile(path, fileText);
    const bool teamFile = !readError && IsTeamFile(fileText);
    if (pass == TeamPass::Join && !teamFile)
        return TeamPassResult::NotTeamFile;
    // Not merged at all: the entries are neither taken in nor written back.
    bool full = teamFile && TeamFileTooLarge(fileText);
    if (full && pass != TeamPass::Sync)
        return TeamPassResult::Full;

    // Why the merged text may not be written, if it may not, besides being full.
    std::string blocked;
    const char* blockedKey = nullptr;
    if (writerLock.error) {
        blocked = writerLock.error.message();
    } else if (pass == TeamPass::Sync && !readError && !teamFile) {
        // Replaced by something else: that file is the user's now.
        blockedKey = "THIS IS NOT A KORVANE TEAM FILE";
        blocked = blockedKey;
    } else if (pass == TeamPass::Sync && readError && readError != std::errc::no_such_file_or_directory) {
        blocked = readError.message();
    }
    if (pass == TeamPass::Create && !blocked.empty())
        return TeamPassResult::CannotCreate;

    TeamMerge merge = MergeTeamEntries(memory.mirror, teamFile && !full ? ReadTeamFile(fileText)
                                                                        : std::vector<WorkLogEntry>{});
    const std::string mergedText = std::move(merge.text);
    merge.text.clear();
    // A file that its readers would refuse is not written; the log keeps
    // what it has and what it took from the file.
    if (!full && merge.entries > MaxTeamEntries) {
        if (pass != TeamPass::Sync)
            return TeamPassResult::Full;
        full = true;
    }
    const bool writable = !full && blocked.empty();
    if (writable && (!teamFile || mergedText != fileText)) {
        if (const std::error_code writeError = ReplaceFileAtomically(path, mergedText))
            blocked = writeError.message();
    }
    if (pass == TeamPass::Create && !blocked.empty())
        return TeamPassResult::CannotCreate;
    if (writable && blocked.empty())
        memory.settledFile = SettledStamp(path);

    StatusLine status = full                ? FullStatus()
                        : blocked.empty()   ? SyncedStatus(core.clock.SystemSeconds())
                                            : FailedStatus(blocked, blockedKey);
    TeamMerge mirrorMerge = merge;
    // Room for the log with the added entries, made here rather than under
    // the lock; a little more for entries the tick may add meanwhile.
    std::vector<WorkLogEntry> room(merge.add.empty() ? 0 : memory.mirror.size() + merge.add.size() + 16);
    {
        std::lock_guard lock(core.mutex);
        if (pass == TeamPass::Sync && core.teamPath != path)
            return TeamPassResult::Unlinked;
        ApplyTeamMerge(core.workLog.entries, std::move(merge), &room);
        // Entries moved, and an earlier one may now carry the current id.
        core.workLog.currentIndex = WorkLog::NoIndex;
        core.teamPath = path;
        core.teamStatus = std::move(status);
    }
    ApplyTeamMerge(memory.mirror, std::move(mirrorMerge));
    return TeamPassResult::Linked;
}

namespace {

void ShowLinkResult(TimerCore& core, TeamPass pass, TeamPassResult result)
{
    switch (result) {
    case TeamPassResult::Linked:
        core.ShowStatus(pass == TeamPass::Create ? "TEAM FILE CREATED" : "JOINED THE TEAM FILE");
        if (core.teamSync)
            core.teamSync->Wake();
        break;
    case TeamPassResult::NotTeamFile:
        core.ShowStatus("THIS IS NOT A KORVANE TEAM FILE");
        break;
    case TeamPassResult::CannotCreate:
        core.ShowStatus("COULD NOT CREATE THE FILE");
        break;
    case TeamPassResult::Full:
        core.ShowStatus("THE TEAM FILE IS FULL");
        break;
    case TeamPassResult::Unlinked:
        break;
    }
}

}  // namespace

void LinkTeamFile(TimerCore& core, const std::string& path, TeamPass pass)
{
    // JOIN reads a file that somebody else wrote; a live core's thread does
    // that, away from the editor, and shows the result when it is there.
    if (core.teamSync && pass == TeamPass::Join) {
        core.teamSync->JoinLater(path);
        return;
    }
    TeamPassResult result;
    if (core.teamSync) {
        result = core.teamSync->Link(path, pass);
    } else {
        TeamSyncMemory memory;
        result = RunTeamPass(core, memory, path, pass);
    }
    ShowLinkResult(core, pass, result);
}

TeamSync::TeamSync(TimerCore& core) : core(core) {}

TeamSync::~TeamSync()
{
    Stop();
}

void TeamSync::Wake()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (stopRequested)
        return;
    wakeRequested = true;
    if (!thread.joinable())
        thread = std::thread(&TeamSync::Run, this);
    wakeUp.notify_one();
}

void TeamSync::Stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopRequested = true;
    }
    wakeUp.notify_one();
    if (thread.joinable())
        thread.join();
}

TeamPassResult TeamSync::Link(const std::string& path, TeamPass pass)
{
    std::lock_guard<std::mutex> lock(passMutex);
    return RunTeamPass(core, memory, path, pass);
}

void TeamSync::JoinLater(const std::string& path)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        joinPath = path;
    }
    Wake();
}

void TeamSync::Run()
{
    auto nextPass = SteadyClock::now();
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopRequested) {
        const bool woken = wakeRequested;
        wakeRequested = false;
        const std::optional<std::string> join = std::exchange(joinPath, std::nullopt);
        lock.unlock();

        if (join) {
            std::lock_guard<std::mutex> passLock(passMutex);
            try {
                ShowLinkResult(core, TeamPass::Join, RunTeamPass(core, memory, *join, TeamPass::Join, &stopRequested));
            } catch (...) {
                core.ShowStatus("THIS IS NOT A KORVANE TEAM FILE");
            }
        }

        std::string path;
        bool changed = false;
        {
            std::lock_guard<std::mutex> coreLock(core.mutex.ForReading());
            path = core.teamPath;
            changed = core.changed;
        }
        if (!path.empty() && (woken || changed || SteadyClock::now() >= nextPass)) {
            std::lock_guard<std::mutex> passLock(passMutex);
            // A pass that fails (no memory for a large file) is tried again
            // at the next one; the thread must not end the host.
            try {
                RunTeamPass(core, memory, path, TeamPass::Sync, &stopRequested);
            } catch (...) {
            }
            nextPass = SteadyClock::now() + PassInterval;
        }

        lock.lock();
        const auto ready = [this] { return stopRequested || wakeRequested; };
        if (path.empty())
            wakeUp.wait(lock, ready);
        else
            wakeUp.wait_for(lock, PollInterval, ready);
    }
}

}  // namespace korvane
