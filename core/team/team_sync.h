#pragma once

// The team file kept in step with the core's log: one pass over the file
// (team_pass.cpp), and the link requests and the thread that runs the passes
// (team_sync.cpp).

#include <array>
#include <chrono>
#include <atomic>
#include <condition_variable>
#include <cstdint>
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
    Unlinked,     // sync: the core links another file or none by now; CREATE, JOIN: the user acted on the
                  // link since; nothing changed
    Full,         // CREATE, JOIN: the file, or the merged one, holds more than MaxTeamEntries or more bytes
                  // than a reader takes; nothing linked
};

// Device, inode, size and the change times of a file.
using TeamFileStamp = std::array<long long, 7>;

// While only the end of the entry that the timer extends moves, a sync pass
// rewrites the file at most this often: each rewrite is also another
// member's read.
constexpr double TeamRewriteSeconds = RunningEndRewriteSeconds;

// Kept from one pass to the next: the core's log as the last pass saw it, so
// that a pass copies only the entries that changed since, and the stamp of
// the file as the last pass left it, once it is old enough to be trusted.
struct TeamSyncMemory {
    std::string path;
    std::vector<WorkLogEntry> mirror;
    std::optional<TeamFileStamp> settledFile;
    double lastWrite = -1e300;  // steady seconds of the pass that last wrote the file
    bool writeNow = false;      // the next sync pass writes the running entry's end too
};

// One read-merge-write of the team file at `path` against the core's log.
// The file is read and written outside the core mutex, under an advisory lock
// that serialises the writers of one machine; the core mutex is held only to
// copy the changed entries and to apply the merge. `stop`, when given, ends a
// wait for the advisory lock early. `action`, when given, is the core's
// teamLinkAction that asked for the pass: once it has risen, the pass changes
// nothing.
TeamPassResult RunTeamPass(TimerCore& core, TeamSyncMemory& memory, const std::string& path, TeamPass pass,
                           const std::atomic<bool>* stop = nullptr, std::optional<std::uint64_t> action = {});

// CREATE and JOIN as the TEAM page asks for them, with their status messages.
// A live core links on its sync thread: the call returns at once.
void LinkTeamFile(TimerCore& core, const std::string& path, TeamPass pass);

// The user acted on the team link (UNLINK): a CREATE or JOIN that is still
// pending or running links nothing. Call with the core mutex held.
void CancelTeamLinkRequests(TimerCore& core);
// A restored state brings its own link, which replaces whatever the user
// asked for before and syncs again. Call with the core mutex held.
void TeamLinkRestored(TimerCore& core);

// The background thread of a live core that keeps its linked team file in
// step: a pass every few seconds, and soon after the core's `changed` is set.
// The thread starts on the first Wake and lives until Stop or destruction.
class TeamSync {
public:
    using SteadyTime = std::chrono::steady_clock::time_point;

    explicit TeamSync(TimerCore& core);
    ~TeamSync();
    TeamSync(const TeamSync&) = delete;
    TeamSync& operator=(const TeamSync&) = delete;

    // Asks for a pass now; starts the thread when it is not running. May be
    // called with the core mutex held.
    void Wake();
    // Stops and joins the thread; call without the core mutex. Whatever the
    // log holds that the file lacks is written first, without waiting for
    // another writer's lock.
    void Stop();
    // CREATE or JOIN on the thread, which shows the result as LinkTeamFile
    // does; `action` is the core's teamLinkAction of the request. A later
    // request replaces one that has not started. May be called with the
    // core mutex held.
    void LinkLater(std::string path, TeamPass pass, std::uint64_t action);
    // Forgets a request that has not started. May be called with the core
    // mutex held.
    void DropLinkRequest();
    // The next pass writes the running entry's end too (the state is
    // saved). It runs at its usual time, within a few seconds: a host that
    // asks for the state often makes the file no busier than the passes do.
    // May be called with the core mutex held.
    void WriteSoon();

private:
    struct LinkRequest {
        std::string path;
        TeamPass pass;
        std::uint64_t action;
    };

    void Run();
    void RunLinkRequest(const LinkRequest& request);
    // A sync pass when one is due; false when the core links no file.
    bool SyncWhenDue(bool woken, bool writeNow, SteadyTime& nextPass);

    TimerCore& core;
    TeamSyncMemory memory;        // the thread's alone: every pass runs there
    std::mutex mutex;             // the fields below; never held while taking another lock
    std::condition_variable wakeUp;
    bool wakeRequested = false;
    bool writeRequested = false;
    std::optional<LinkRequest> linkRequest;
    std::atomic<bool> stopRequested{false};
    std::thread thread;
};

}  // namespace korvane
