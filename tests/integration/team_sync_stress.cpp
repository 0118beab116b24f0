// Several processes share one team file, as members of a team do.
//
//   team_sync_stress run FOLDER SECONDS [kill]
//       Makes FOLDER/Team.korvane, starts four member processes and watches the
//       file for SECONDS: every read must be a whole team file. With "kill",
//       one member is killed with SIGKILL half-way. Then the members stop, sync
//       once more and write out their logs; every log must equal the file, no
//       id may appear twice, no entry seen in the file may be missing and no
//       entry may have gone back to an older version.
//   team_sync_stress member FOLDER NUMBER
//       One member: two live cores driven like two plug-in instances (worker
//       threads ticking every 100 ms, the editor's operations from another
//       thread), both linked to the team file.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/instance_registry.h"
#include "core/overlay_snapshot.h"
#include "core/state_text.h"
#include "core/team/team_file.h"
#include "core/timer_core.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace korvane;
using namespace std::chrono_literals;

namespace {

constexpr int MemberCount = 4;

std::string Contents(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void Touch(const fs::path& path)
{
    std::ofstream(path) << "1";
}

void WaitForFile(const fs::path& path)
{
    while (!fs::exists(path))
        std::this_thread::sleep_for(20ms);
}

// The entry as the file keeps it, so versions compare to the millisecond.
std::string Line(const WorkLogEntry& entry)
{
    std::string line;
    AppendWorkLogLine(line, entry);
    return line;
}

double Millis(double seconds)
{
    return std::isnan(seconds) ? -1e300 : std::round(seconds * 1000.0);
}

// ---------------------------------------------------------------- member

// Ticks a core every 100 ms after the end of each tick, like the plug-in's worker.
class Worker {
public:
    explicit Worker(TimerCore& core) : thread([this, &core] {
        while (!stop) {
            core.Tick();
            std::this_thread::sleep_for(100ms);
        }
    })
    {
    }
    ~Worker()
    {
        stop = true;
        thread.join();
    }

private:
    std::atomic<bool> stop{false};
    std::thread thread;
};

std::vector<WorkLogEntry> Entries(TimerCore& core)
{
    OverlaySnapshot snapshot;
    snapshot.showDeleted = true;
    core.TakeOverlaySnapshot(snapshot);
    return snapshot.entries;
}

// The WORK LOG row button: deletes a live entry, restores a deleted one.
void ToggleDeleted(TimerCore& core, const std::string& id)
{
    const double now = core.clock.SystemSeconds();
    std::lock_guard lock(core.mutex);
    for (WorkLogEntry& entry : core.workLog.entries) {
        if (entry.id == id) {
            entry.deleted = !entry.deleted;
            entry.modified = now;
            core.changed = true;
            return;
        }
    }
}

int Member(const fs::path& folder, int number)
{
    const std::string team = (folder / "Team.korvane").string();
    const std::string name = "member-" + std::to_string(number);
    std::mt19937 random(static_cast<unsigned>(number) * 7919u + static_cast<unsigned>(::getpid()));

    TimerCore first(true);
    TimerCore second(true);
    TimerCore* cores[2] = {&first, &second};
    for (TimerCore* core : cores) {
        core->SetSetting(AutoName, 0);
        core->SetUserName(name);
        core->JoinTeamFile(team);
    }
    SetActive(first, true);
    SetActive(second, true);
    first.SetSetting(Running, 1);
    second.SetSetting(Running, 1);

    {
        Worker tickFirst(first);
        Worker tickSecond(second);
        int step = 0;
        while (!fs::exists(folder / "stop")) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150 + random() % 400));
            TimerCore& core = *cores[random() % 2];
            const std::vector<WorkLogEntry> entries = Entries(core);
            const WorkLogEntry row = entries.empty() ? WorkLogEntry{} : entries[random() % entries.size()];
            const std::string& id = row.id;
            // One RESET in the middle of the run: tombstones for everybody.
            if (number == 0 && step == 60) {
                ResetWorkLog(core);
                ++step;
                continue;
            }
            switch (random() % 8) {
            case 0:
                core.SetSetting(Running, core.GetSetting(Running) > 0.5 ? 0 : 1);
                break;
            case 1:
                core.SetUserName(random() % 2 ? name : name + "-alt");
                break;
            case 2:
            case 3:
                core.SetEntryText(row, 5, name + " note " + std::to_string(step));
                break;
            case 4:
            case 5:
                ToggleDeleted(core, id);
                break;
            case 6:
                // The primary role moves to the other instance and back.
                SetActive(core, false);
                SetActive(core, true);
                break;
            case 7:
                // The host saves and restores the project.
                ReadStateText(core, WriteStateText(core));
                break;
            }
            ++step;
        }
        for (TimerCore* core : cores)
            core->SetSetting(Running, 0);
        std::this_thread::sleep_for(400ms);
    }
    // Nothing changes from here on but what the syncing brings.
    Touch(folder / ("quiet-" + std::to_string(number)));
    WaitForFile(folder / "dump");
    for (int i = 0; i < 2; ++i) {
        std::string log;
        {
            std::lock_guard<std::mutex> lock(cores[i]->mutex.ForReading());
            log = WriteWorkLog(cores[i]->workLog);
        }
        std::ofstream(folder / ("log-" + std::to_string(number) + "-" + std::to_string(i))) << log;
    }
    SetActive(first, false);
    SetActive(second, false);
    return 0;
}

// ---------------------------------------------------------------- driver

struct Problems {
    int count = 0;
    void operator()(const std::string& text)
    {
        if (++count <= 20)
            std::fprintf(stderr, "PROBLEM: %s\n", text.c_str());
    }
};

// Every complete version of the file parses line by line.
bool WholeTeamFile(const std::string& text, std::vector<WorkLogEntry>& entries)
{
    if (!IsTeamFile(text) || text.back() != '\n')
        return false;
    entries = ReadTeamFile(text);
    std::size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    return entries.size() + 1 == lines;
}

int Run(const fs::path& folder, int seconds, bool kill)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path team = folder / "Team.korvane";
    {
        TimerCore creator(false);
        creator.CreateTeamFile(team.string());
    }
    if (!fs::exists(team)) {
        std::fprintf(stderr, "could not create %s\n", team.c_str());
        return 1;
    }

    std::vector<pid_t> members;
    for (int i = 0; i < MemberCount; ++i) {
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        const std::string folderText = folder.string();
        const std::string number = std::to_string(i);
        char* const argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>("member"),
                              const_cast<char*>(folderText.c_str()), const_cast<char*>(number.c_str()), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ) != 0) {
            std::fprintf(stderr, "could not start a member\n");
            return 1;
        }
        members.push_back(pid);
    }

    Problems problem;
    std::map<std::string, double> newestSeen;  // id -> greatest modified seen in the file
    long reads = 0;
    std::set<std::size_t> versions;
    const pid_t victim = kill ? members.back() : 0;
    bool killed = false;
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds)) {
        if (kill && !killed && std::chrono::steady_clock::now() - start > std::chrono::seconds(seconds) / 2) {
            ::kill(victim, SIGKILL);
            ::waitpid(victim, nullptr, 0);
            killed = true;
        }
        const std::string text = Contents(team);
        std::vector<WorkLogEntry> entries;
        ++reads;
        if (!WholeTeamFile(text, entries)) {
            problem("read " + std::to_string(reads) + " is not a whole team file (" + std::to_string(text.size()) +
                    " bytes)");
            continue;
        }
        versions.insert(std::hash<std::string>()(text));
        std::set<std::string> ids;
        for (const WorkLogEntry& entry : entries) {
            if (!ids.insert(entry.id).second)
                problem("id twice in the file: " + entry.id);
            double& newest = newestSeen.try_emplace(entry.id, -1e300).first->second;
            newest = std::max(newest, Millis(entry.modified));
        }
        std::this_thread::sleep_for(2ms);
    }

    Touch(folder / "stop");
    for (int i = 0; i < MemberCount; ++i) {
        if (!(kill && i == MemberCount - 1))
            WaitForFile(folder / ("quiet-" + std::to_string(i)));
    }
    // Two pass intervals and then some: each member merges what the others
    // wrote last and writes nothing new.
    std::this_thread::sleep_for(10s);
    Touch(folder / "dump");
    for (pid_t pid : members) {
        if (pid == victim)
            continue;
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            problem("a member ended badly");
    }

    std::vector<WorkLogEntry> final;
    if (!WholeTeamFile(Contents(team), final))
        problem("the final file is not a whole team file");
    std::map<std::string, std::string> file;
    std::set<std::string> users;
    int deleted = 0;
    int noted = 0;
    for (const WorkLogEntry& entry : final) {
        if (!file.emplace(entry.id, Line(entry)).second)
            problem("id twice in the final file: " + entry.id);
        users.insert(entry.user.substr(0, 8));
        deleted += entry.deleted;
        noted += !entry.note.empty();
    }
    for (const auto& [id, newest] : newestSeen) {
        const auto found = std::find_if(final.begin(), final.end(), [&](const WorkLogEntry& e) { return e.id == id; });
        if (found == final.end())
            problem("entry lost: " + id);
        else if (Millis(found->modified) < newest)
            problem("entry went back to an older version: " + id);
    }
    for (int i = 0; i < MemberCount; ++i) {
        if (kill && i == MemberCount - 1)
            continue;
        for (int c = 0; c < 2; ++c) {
            const std::string name = "log-" + std::to_string(i) + "-" + std::to_string(c);
            WorkLog log;
            ReadWorkLog(log, Contents(folder / name));
            std::map<std::string, std::string> lines;
            for (const WorkLogEntry& entry : log.entries) {
                if (!lines.emplace(entry.id, Line(entry)).second)
                    problem(name + " holds an id twice: " + entry.id);
            }
            if (lines != file)
                problem(name + " differs from the file (" + std::to_string(lines.size()) + " against " +
                        std::to_string(file.size()) + " entries)");
        }
    }
    if (users.size() != static_cast<std::size_t>(MemberCount))
        problem("the file lacks the entries of some member");

    std::printf("%ld reads of %zu versions of the file; final file: %zu entries (%d deleted, %d with a note) from %zu members%s\n",
                reads, versions.size(), final.size(), deleted, noted, users.size(), killed ? "; one member killed half-way" : "");
    if (problem.count != 0) {
        std::fprintf(stderr, "%d problems\n", problem.count);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "member" && argc == 4)
        return Member(argv[2], std::atoi(argv[3]));
    if (mode == "run" && (argc == 4 || argc == 5))
        return Run(argv[2], std::atoi(argv[3]), argc == 5 && std::string(argv[4]) == "kill");
    std::fprintf(stderr, "usage: %s run FOLDER SECONDS [kill] | member FOLDER NUMBER\n", argv[0]);
    return 2;
}
