#include "core/team/team_sync.h"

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
#include "core/team/team_file.h"
#include "core/timer_core.h"

namespace korvane {

namespace {

using SteadyClock = std::chrono::steady_clock;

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
    switch (ReadRegularFile(path.c_str(), MaxReadFileBytes, text)) {
    case ReadFileResult::Read:
        return {};
    case ReadFileResult::TooLarge:
        return std::make_error_code(std::errc::file_too_large);
    default:
        return LastError();
    }
}

// Whether `now` differs from `before` in nothing but its end and stamp: the
// running timer has extended the entry.
bool OnlyEndMoved(const WorkLogEntry& before, const WorkLogEntry& now)
{
    return before.id == now.id && !DiffersBeyondEnd(before, now);
}

// What a refresh of the mirror found.
struct MirrorRefresh {
    bool copied = false;  // the mirror took changes of the log
    bool held = false;    // the running entry's end moved, and the mirror kept its older version
    std::string current;  // the id of the log's current entry, which the timer extends or extended last
    bool counting = false;  // the timer extends it
};

// Brings the mirror up to the core's log, position by position, and tells
// whether anything changed: an entry keeps its place while it grows or is
// edited and new ones arrive at the end, so usually few positions differ. The core mutex is held for one
// chunk of positions at a time, so a long log never holds up the tick for
// long; each entry is copied as one whole version, which is all the merge
// needs. A change flagged between two chunks (a restore, an edit) starts the
// walk again.
//
// With `holdRunningEnd`, an entry that the counting timer has only extended
// keeps the version the mirror has; anything flagged as `changed` copies it
// all the same.
MirrorRefresh RefreshMirror(TimerCore& core, std::vector<WorkLogEntry>& mirror, bool holdRunningEnd)
{
    constexpr std::size_t Chunk = 1024;
    std::size_t position = 0;
    MirrorRefresh refresh;
    for (;;) {
        std::lock_guard lock(core.mutex);
        if (core.changed) {
            position = 0;
            holdRunningEnd = false;
            refresh.held = false;
        }
        core.changed = false;
        const std::vector<WorkLogEntry>& log = core.workLog.entries;
        if (mirror.size() > log.size()) {
            mirror.erase(mirror.begin() + static_cast<std::ptrdiff_t>(log.size()), mirror.end());
            refresh.copied = true;
        }
        refresh.current = core.workLog.currentEntryId;
        refresh.counting = core.counting;
        const std::size_t end = std::min(log.size(), position + Chunk);
        for (; position < end; ++position) {
            if (position == mirror.size()) {
                mirror.push_back(log[position]);
                refresh.copied = true;
            } else if (std::memcmp(&log[position].modified, &mirror[position].modified, sizeof(double)) != 0 ||
                       log[position].id != mirror[position].id) {
                // Bit for bit above, so that a NaN stamp equals itself.
                if (holdRunningEnd && core.Extends(log[position]) &&
                    OnlyEndMoved(mirror[position], log[position])) {
                    refresh.held = true;
                    continue;
                }
                mirror[position] = log[position];
                refresh.copied = true;
            }
        }
        if (position >= log.size())
            return refresh;
    }
}

// Another member's correction of the timer's entry stands in the log as it
// does in the merged text, however the ticks have stamped the entry since,
// and ends it as a local edit would: the timer goes on in a new entry. An end
// that ticks moved during the pass is kept, stamped anew so the next pass
// writes it. A local edit since the mirror was refreshed would have ended
// the entry and flagged a change: the correction then goes by the stamps
// like any other version, so the later action stands. `mirror` is what the
// merge was made from. Call with the core mutex held.
void EndCorrectedTimerEntry(TimerCore& core, TeamMerge& merge, const std::vector<WorkLogEntry>& mirror, double now)
{
    if (merge.correction == TeamMerge::NoCorrection)
        return;
    auto& [position, version] = merge.replace[merge.correction];
    WorkLog& log = core.workLog;
    if (position >= log.entries.size() || position >= mirror.size() || log.entries[position].id != version.id)
        return;
    // Ended without a local edit, the timer went on in a new entry of its
    // own (a new user name): the ticks alone changed this one since.
    const bool current = version.id == log.currentEntryId;
    if (!current && core.changed)
        return;
    WorkLogEntry& entry = log.entries[position];
    const double end = entry.end;
    const bool ticked = std::memcmp(&end, &mirror[position].end, sizeof(double)) != 0;
    entry = std::move(version);
    // Applied: ApplyTeamMerge passes over a position beyond the log.
    position = WorkLog::NoIndex;
    if (ticked) {
        entry.end = end;
        StampModified(entry, now);
    }
    if (current)
        log.ClearCurrentEntry();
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
                           const std::atomic<bool>* stop, std::optional<std::uint64_t> action)
{
    if (memory.path != path) {
        memory = TeamSyncMemory{};
        memory.path = path;
    }
    // The pass may change nothing once the core links another file or none,
    // or once the user acted on the link after asking for this one: the
    // last action stands. Asked with the core mutex held.
    const auto overtaken = [&] {
        return (pass == TeamPass::Sync && core.teamPath != path) || (action && core.teamLinkAction != *action);
    };

    // Held until the merged text has replaced the file, so that no other
    // writer of this machine replaces it in between with a text that lacks
    // what this pass read.
    const WriterLock writerLock(path, stop);

    std::size_t logSize = 0;
    {
        std::lock_guard<std::mutex> lock(core.mutex.ForReading());
        if (overtaken())
            return TeamPassResult::Unlinked;
        logSize = core.workLog.entries.size();
    }
    // Grown here, so that the copy under the lock never moves the mirror.
    memory.mirror.reserve(logSize + 64);
    const double now = core.clock.SteadySeconds();
    const bool mayHold = pass == TeamPass::Sync && !memory.writeNow && now - memory.lastWrite < TeamRewriteSeconds;
    const MirrorRefresh refresh = RefreshMirror(core, memory.mirror, mayHold);

    // Nothing new on either side since the last pass: no need to read a
    // large file again.
    if (pass == TeamPass::Sync && !refresh.copied && !writerLock.error && memory.settledFile &&
        memory.settledFile == SettledStamp(path)) {
        StatusLine status = SyncedStatus(core.clock.SystemSeconds());
        std::lock_guard lock(core.mutex);
        if (overtaken())
            return TeamPassResult::Unlinked;
        core.teamStatus = std::move(status);
        memory.writeNow = false;
        return TeamPassResult::Linked;
    }
    memory.settledFile.reset();

    std::string fileText;
    const std::error_code readError = ReadWholeFile(path, fileText);
    const bool teamFile = !readError && IsTeamFile(fileText);
    // More than its readers take: not merged at all, neither taken in nor
    // written back.
    bool full = readError == std::errc::file_too_large || (teamFile && TeamFileTooLarge(fileText));
    if (full && pass != TeamPass::Sync)
        return TeamPassResult::Full;
    if (pass == TeamPass::Join && !teamFile)
        return TeamPassResult::NotTeamFile;

    // Why the merged text may not be written, if it may not, besides being full.
    std::string blocked;
    const char* blockedKey = nullptr;
    if (writerLock.error) {
        blocked = writerLock.error.message();
    } else if (pass == TeamPass::Sync && !readError && !teamFile) {
        // Replaced by something else: that file is the user's now.
        blockedKey = "THIS IS NOT A KORVANE TEAM FILE";
        blocked = blockedKey;
    } else if (pass == TeamPass::Sync && readError && !full && readError != std::errc::no_such_file_or_directory) {
        blocked = readError.message();
    }
    if (pass == TeamPass::Create && !blocked.empty())
        return TeamPassResult::CannotCreate;

    const double systemNow = core.clock.SystemSeconds();
    std::string current = refresh.current;
    bool counting = refresh.counting;
    const auto mergeWithFile = [&] {
        return MergeTeamEntries(memory.mirror,
                                teamFile && !full ? ReadTeamFile(fileText) : std::vector<WorkLogEntry>{},
                                TimerEntry{current, counting}, systemNow);
    };
    TeamMerge merge = mergeWithFile();
    if (refresh.held && !full && blocked.empty() && merge.text != fileText) {
        // The file is written all the same: with the running entry as it
        // stands now.
        MirrorRefresh latest = RefreshMirror(core, memory.mirror, false);
        current = std::move(latest.current);
        counting = latest.counting;
        merge = mergeWithFile();
    }
    const std::string mergedText = std::move(merge.text);
    merge.text.clear();
    // A file that its readers would refuse is not written; the log keeps
    // what it has and what it took from the file.
    if (!full && (merge.entries > MaxTeamEntries || mergedText.size() > MaxReadFileBytes)) {
        if (pass != TeamPass::Sync)
            return TeamPassResult::Full;
        full = true;
    }
    const bool writable = !full && blocked.empty();
    if (writable && (!teamFile || mergedText != fileText)) {
        {
            std::lock_guard<std::mutex> lock(core.mutex.ForReading());
            if (overtaken())
                return TeamPassResult::Unlinked;
        }
        if (const std::error_code writeError = ReplaceFileAtomically(path, mergedText))
            blocked = writeError.message();
        else
            memory.lastWrite = now;
    }
    if (pass == TeamPass::Create && !blocked.empty())
        return TeamPassResult::CannotCreate;
    if (writable && blocked.empty()) {
        memory.settledFile = SettledStamp(path);
        memory.writeNow = false;
    }

    StatusLine status = full                ? FullStatus()
                        : blocked.empty()   ? SyncedStatus(core.clock.SystemSeconds())
                                            : FailedStatus(blocked, blockedKey);
    TeamMerge mirrorMerge = merge;
    // Room for the log with the added entries, made here rather than under
    // the lock; a little more for entries the tick may add meanwhile.
    std::vector<WorkLogEntry> room(merge.add.empty() ? 0 : memory.mirror.size() + merge.add.size() + 16);
    {
        std::lock_guard lock(core.mutex);
        if (overtaken())
            return TeamPassResult::Unlinked;
        EndCorrectedTimerEntry(core, merge, memory.mirror, systemNow);
        ApplyTeamMerge(core.workLog.entries, std::move(merge), &room);
        // Entries moved, and an earlier one may now carry the current id.
        core.workLog.currentIndex = WorkLog::NoIndex;
        core.teamPath = path;
        core.teamStatus = std::move(status);
    }
    ApplyTeamMerge(memory.mirror, std::move(mirrorMerge));
    return TeamPassResult::Linked;
}

}  // namespace korvane
