#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/work_log.h"

namespace korvane {

struct TimerCore;

// What one pass over the team file is for: CREATE and JOIN link the file when
// they succeed; a sync pass keeps the file that is linked.
enum class TeamPass { Create, Join, Sync };

enum class TeamPassResult {
    Linked,       // the file and the log hold the merged entries (teamStatus tells whether the write worked)
    NotTeamFile,  // JOIN: the file is missing or not a team file; nothing linked
    CannotCreate, // CREATE: the file could not be written; nothing linked
    Unlinked,     // sync: the core links another file or none by now; nothing changed
    Full,         // CREATE, JOIN: the file, or the merged one, holds more than MaxTeamEntries; nothing linked
};

// Device, inode, size and the change times of a file.
using TeamFileStamp = std::array<long long, 7>;

// Kept from one pass to the next: the core's log as the last pass saw it, so
// that a pass copies only the entries that changed since, and the stamp of
// the file as the last pass left it, once it is old enough to be trusted.
struct TeamSyncMemory {
    std::string path;
    std::vector<WorkLogEntry> mirror;
    std::optional<TeamFileStamp> settledFile;
};

// One read-merge-write of the team file at `path` against the core's log.
// The file is read and written outside the core mutex, under an advisory lock
// that serialises the writers of one machine; the core mutex is held only to
// copy the changed entries and to apply the merge. `stop`, when given, ends a
// wait for the advisory lock early.
TeamPassResult RunTeamPass(TimerCore& core, TeamSyncMemory& memory, const std::string& path, TeamPass pass,
                           const std::atomic<bool>* stop = nullptr);

// CREATE and JOIN as the TEAM page asks for them, with their status messages.
// A live core joins on its sync thread: the call returns at once.
void LinkTeamFile(TimerCore& core, const std::string& path, TeamPass pass);

// The background thread of a live core that keeps its linked team file in
// step: a pass every few seconds, and soon after the core's `changed` is set.
// The thread starts on the first Wake and lives until Stop or destruction.
class TeamSync {
public:
    explicit TeamSync(TimerCore& core);
    ~TeamSync();
    TeamSync(const TeamSync&) = delete;
    TeamSync& operator=(const TeamSync&) = delete;

    // Asks for a pass now; starts the thread when it is not running. May be
    // called with the core mutex held.
    void Wake();
    // Stops and joins the thread; call without the core mutex.
    void Stop();
    // A pass for CREATE or JOIN, never at the same time as the thread's own.
    TeamPassResult Link(const std::string& path, TeamPass pass);
    // JOIN on the thread, which shows the result as LinkTeamFile does; a
    // later request replaces one that has not started.
    void JoinLater(const std::string& path);

private:
    void Run();

    TimerCore& core;
    std::mutex passMutex;         // one pass at a time; taken before the core mutex
    TeamSyncMemory memory;        // under passMutex
    std::mutex mutex;             // the fields below; never held while taking another lock
    std::condition_variable wakeUp;
    bool wakeRequested = false;
    std::optional<std::string> joinPath;
    std::atomic<bool> stopRequested{false};
    std::thread thread;
};

}  // namespace korvane
