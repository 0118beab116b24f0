#include "core/team_sync.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

#include "core/atomic_file.h"
#include "core/file_helpers.h"
#include "core/format.h"
#include "core/team_file.h"
#include "core/timer_core.h"
#include "i18n/translate.h"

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

std::error_code ReadWholeFile(const std::string& path, std::string& text)
{
    errno = 0;
    if (!ReadFile(path.c_str(), text))
        return LastError();
    return {};
}

// The log entries that changed since the last pass, found by position: an
// entry keeps its place in the log while it grows or is edited, and new ones
// arrive at the end, so only a restore or a removal makes many positions
// differ. Compares the stamp first because it is what changes.
void RefreshMirror(const std::vector<WorkLogEntry>& log, std::vector<WorkLogEntry>& mirror)
{
    if (mirror.size() > log.size())
        mirror.erase(mirror.begin() + static_cast<std::ptrdiff_t>(log.size()), mirror.end());
    for (std::size_t i = 0; i < mirror.size(); ++i) {
        // Bit for bit, so that a NaN stamp equals itself.
        if (std::memcmp(&log[i].modified, &mirror[i].modified, sizeof(double)) != 0 || log[i].id != mirror[i].id)
            mirror[i] = log[i];
    }
    mirror.insert(mirror.end(), log.begin() + static_cast<std::ptrdiff_t>(mirror.size()), log.end());
}

std::string ReplaceMarker(const char* templateText, const std::string& value)
{
    std::string text = templateText;
    const std::size_t marker = text.find("%s");
    if (marker != std::string::npos)
        text.replace(marker, 2, value);
    return text;
}

std::string SyncedStatus(double unixSeconds)
{
    return ReplaceMarker(Translate("Synced %s"), FormatClockTime(unixSeconds));
}

std::string FailedStatus(const std::string& reason)
{
    return ReplaceMarker(Translate("Cannot write the team file (%s) - is the folder available?"), reason);
}

}  // namespace

TeamPassResult RunTeamPass(TimerCore& core, TeamSyncMemory& memory, const std::string& path, TeamPass pass,
                           const std::atomic<bool>* stop)
{
    if (memory.path != path) {
        memory.path = path;
        memory.mirror.clear();
    }

    // Held until the merged text has replaced the file, so that no other
    // writer of this machine replaces it in between with a text that lacks
    // what this pass read.
    const WriterLock writerLock(path, stop);

    std::string fileText;
    const std::error_code readError = ReadWholeFile(path, fileText);
    const bool teamFile = !readError && IsTeamFile(fileText);
    if (pass == TeamPass::Join && !teamFile)
        return TeamPassResult::NotTeamFile;

    // Why the merged text may not be written, if it may not.
    std::string blocked;
    if (writerLock.error) {
        blocked = writerLock.error.message();
    } else if (pass == TeamPass::Sync && !readError && !teamFile) {
        // Replaced by something else: that file is the user's now.
        blocked = Translate("THIS IS NOT A KORVANE TEAM FILE");
    } else if (pass == TeamPass::Sync && readError && readError != std::errc::no_such_file_or_directory) {
        blocked = readError.message();
    }
    if (pass == TeamPass::Create && !blocked.empty())
        return TeamPassResult::CannotCreate;

    {
        std::lock_guard<std::mutex> lock(core.mutex);
        if (pass == TeamPass::Sync && core.teamPath != path)
            return TeamPassResult::Unlinked;
        RefreshMirror(core.workLog.entries, memory.mirror);
        core.changed = false;
    }

    TeamMerge merge = MergeTeamEntries(memory.mirror, teamFile ? ReadTeamFile(fileText) : std::vector<WorkLogEntry>{});
    const std::string mergedText = std::move(merge.text);
    merge.text.clear();
    if (blocked.empty() && (!teamFile || mergedText != fileText)) {
        if (const std::error_code writeError = ReplaceFileAtomically(path, mergedText))
            blocked = writeError.message();
    }
    if (pass == TeamPass::Create && !blocked.empty())
        return TeamPassResult::CannotCreate;

    const std::string status = blocked.empty() ? SyncedStatus(core.clock.SystemSeconds()) : FailedStatus(blocked);
    TeamMerge mirrorMerge = merge;
    {
        std::lock_guard<std::mutex> lock(core.mutex);
        if (pass == TeamPass::Sync && core.teamPath != path)
            return TeamPassResult::Unlinked;
        ApplyTeamMerge(core.workLog.entries, std::move(merge));
        core.teamPath = path;
        core.teamStatus = status;
    }
    ApplyTeamMerge(memory.mirror, std::move(mirrorMerge));
    return TeamPassResult::Linked;
}

void LinkTeamFile(TimerCore& core, const std::string& path, TeamPass pass)
{
    TeamPassResult result;
    if (core.teamSync) {
        result = core.teamSync->Link(path, pass);
    } else {
        TeamSyncMemory memory;
        result = RunTeamPass(core, memory, path, pass);
    }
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
    case TeamPassResult::Unlinked:
        break;
    }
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

void TeamSync::Run()
{
    auto nextPass = SteadyClock::now();
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopRequested) {
        const bool woken = wakeRequested;
        wakeRequested = false;
        lock.unlock();

        std::string path;
        bool changed = false;
        {
            std::lock_guard<std::mutex> coreLock(core.mutex);
            path = core.teamPath;
            changed = core.changed;
        }
        if (!path.empty() && (woken || changed || SteadyClock::now() >= nextPass)) {
            std::lock_guard<std::mutex> passLock(passMutex);
            RunTeamPass(core, memory, path, TeamPass::Sync, &stopRequested);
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
