#include "core/team/team_sync.h"

#include <chrono>
#include <pthread.h>
#include <utility>

#include "core/timer_core.h"

namespace korvane {

namespace {

using SteadyClock = std::chrono::steady_clock;

// A sync pass at least this often; the TEAM page promises "every few seconds".
constexpr auto PassInterval = std::chrono::seconds(3);
// How often the thread looks at `changed` between passes.
constexpr auto PollInterval = std::chrono::milliseconds(500);

// An outcome is shown only while the request that met it (`action`, when it
// came through the thread) is the user's latest: a later CREATE, JOIN,
// UNLINK or restore has the last word.
void ShowIfLatest(TimerCore& core, std::optional<std::uint64_t> action, const char* text)
{
    std::lock_guard lock(core.mutex);
    if (!action || core.teamLinkAction == *action)
        core.ShowStatusLocked(text);
}

void ShowLinkResult(TimerCore& core, TeamPass pass, TeamPassResult result, std::optional<std::uint64_t> action = {})
{
    switch (result) {
    case TeamPassResult::Linked:
        ShowIfLatest(core, action, pass == TeamPass::Create ? "TEAM FILE CREATED" : "JOINED THE TEAM FILE");
        if (core.teamSync)
            core.teamSync->Wake();
        break;
    case TeamPassResult::NotTeamFile:
        ShowIfLatest(core, action, "THIS IS NOT A KORVANE TEAM FILE");
        break;
    case TeamPassResult::CannotCreate:
        ShowIfLatest(core, action, "COULD NOT CREATE THE FILE");
        break;
    case TeamPassResult::Full:
        ShowIfLatest(core, action, "THE TEAM FILE IS FULL");
        break;
    case TeamPassResult::Unlinked:
        break;
    }
}

}  // namespace

void LinkTeamFile(TimerCore& core, const std::string& path, TeamPass pass)
{
    // A live core's thread reads and writes the file, away from the editor,
    // and shows the result when it is there.
    if (core.teamSync) {
        std::string requested = path;
        std::lock_guard lock(core.mutex);
        core.teamSync->LinkLater(std::move(requested), pass, ++core.teamLinkAction);
        return;
    }
    TeamSyncMemory memory;
    ShowLinkResult(core, pass, RunTeamPass(core, memory, path, pass));
}

void CancelTeamLinkRequests(TimerCore& core)
{
    ++core.teamLinkAction;
    if (core.teamSync)
        core.teamSync->DropLinkRequest();
}

void TeamLinkRestored(TimerCore& core)
{
    CancelTeamLinkRequests(core);
    if (core.teamSync && !core.teamPath.empty())
        core.teamSync->Wake();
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
    if (!thread.joinable()) {
        // A thread that cannot start now (no memory, no thread left) is
        // tried again at the next wake; the caller goes on.
        try {
            thread = std::thread(&TeamSync::Run, this);
        } catch (...) {
        }
    }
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

void TeamSync::LinkLater(std::string path, TeamPass pass, std::uint64_t action)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        linkRequest = LinkRequest{std::move(path), pass, action};
    }
    Wake();
}

void TeamSync::DropLinkRequest()
{
    std::lock_guard<std::mutex> lock(mutex);
    linkRequest.reset();
}

void TeamSync::WriteSoon()
{
    std::lock_guard<std::mutex> lock(mutex);
    writeRequested = true;
}

void TeamSync::RunLinkRequest(const LinkRequest& request)
{
    TeamPassResult result;
    try {
        result = RunTeamPass(core, memory, request.path, request.pass, &stopRequested, request.action);
    } catch (...) {
        result = request.pass == TeamPass::Create ? TeamPassResult::CannotCreate : TeamPassResult::NotTeamFile;
    }
    ShowLinkResult(core, request.pass, result, request.action);
}

bool TeamSync::SyncWhenDue(bool woken, bool writeNow, SteadyTime& nextPass)
{
    std::string path;
    bool changed = false;
    {
        std::lock_guard<std::mutex> coreLock(core.mutex.ForReading());
        path = core.teamPath;
        changed = core.changed;
    }
    if (path.empty())
        return false;
    memory.writeNow = memory.writeNow || writeNow;
    if (woken || changed || SteadyClock::now() >= nextPass) {
        nextPass = SteadyClock::now() + PassInterval;
        RunTeamPass(core, memory, path, TeamPass::Sync, &stopRequested);
    }
    return true;
}

void TeamSync::Run()
{
    // Named for debuggers and for the tests that make its allocations fail.
    ::pthread_setname_np(::pthread_self(), "korvane-team");
    auto nextPass = SteadyClock::now();
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopRequested) {
        const bool woken = std::exchange(wakeRequested, false);
        const bool writeNow = std::exchange(writeRequested, false);
        std::optional<LinkRequest> request = std::exchange(linkRequest, std::nullopt);
        lock.unlock();

        // Whatever a pass meets (no memory for a large file), the thread
        // goes on and tries again at the next one: it must not end the host.
        bool linked = true;
        try {
            if (request)
                RunLinkRequest(*request);
            linked = SyncWhenDue(woken, writeNow, nextPass);
        } catch (...) {
            memory.writeNow = memory.writeNow || writeNow;
        }

        lock.lock();
        const auto ready = [this] { return stopRequested || wakeRequested; };
        if (linked)
            wakeUp.wait_for(lock, PollInterval, ready);
        else
            wakeUp.wait(lock, ready);
    }
    lock.unlock();

    // Whatever the log holds that the file lacks goes there before the
    // thread ends, whether or not the last pass held anything back: the
    // timer may have counted since a pass wrote. The stop request keeps the
    // pass from waiting for the lock of another writer.
    bool linked = false;
    {
        std::lock_guard<std::mutex> coreLock(core.mutex.ForReading());
        linked = !memory.path.empty() && core.teamPath == memory.path;
    }
    if (!linked)
        return;
    memory.writeNow = true;
    try {
        const std::string path = memory.path;
        RunTeamPass(core, memory, path, TeamPass::Sync, &stopRequested);
    } catch (...) {
    }
}

}  // namespace korvane
