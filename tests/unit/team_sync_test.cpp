#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "files/read_file.h"
#include "core/format.h"
#include "core/overlay_snapshot.h"
#include "core/state_text.h"
#include "core/team/team_file.h"
#include "core/team/team_sync.h"
#include "core/timer_core.h"
#include "core_test_support.h"
#include "language_scope.h"
#include "temp_files.h"
#include "wait_for.h"

namespace fs = std::filesystem;

namespace korvane {
namespace {

using testing::Count;
using testing::FakeClock;
using testing::WaitFor;

using testing::Contents;
using testing::Write;

ino_t Inode(const fs::path& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

WorkLogEntry Entry(const std::string& id, const std::string& user, double start, bool deleted = false)
{
    return WorkLogEntry{id, user, start, start + 600, "", deleted, start + 600};
}

std::string TeamText(const std::vector<WorkLogEntry>& entries)
{
    std::string text = "KORVANE-TEAM\t1\n";
    for (const WorkLogEntry& entry : entries)
        AppendWorkLogLine(text, entry);
    return text;
}

void AddEntries(TimerCore& core, const std::vector<WorkLogEntry>& entries)
{
    std::lock_guard lock(core.mutex);
    core.workLog.entries.insert(core.workLog.entries.end(), entries.begin(), entries.end());
    core.changed = true;
}

// Deletes or restores an entry as the WORK LOG row button does.
void SetDeleted(TimerCore& core, const std::string& id, bool deleted)
{
    const double now = core.clock.SystemSeconds();
    std::lock_guard lock(core.mutex);
    for (WorkLogEntry& entry : core.workLog.entries) {
        if (entry.id == id) {
            entry.deleted = deleted;
            entry.modified = now;
        }
    }
    core.changed = true;
}

// id -> deleted, for the entries of a log or a file.
std::map<std::string, bool> Ids(const std::vector<WorkLogEntry>& entries)
{
    std::map<std::string, bool> ids;
    for (const WorkLogEntry& entry : entries)
        ids[entry.id] = entry.deleted;
    return ids;
}

std::map<std::string, bool> LogIds(TimerCore& core)
{
    std::lock_guard lock(core.mutex);
    return Ids(core.workLog.entries);
}

std::map<std::string, bool> FileIds(const fs::path& path)
{
    return Ids(ReadTeamFile(Contents(path)));
}

template <typename Field>
auto Read(TimerCore& core, Field field)
{
    std::lock_guard lock(core.mutex);
    return core.*field;
}

// The status line as the TEAM page shows it now.
std::string Read(TimerCore& core, StatusLine TimerCore::*field)
{
    std::lock_guard lock(core.mutex);
    return StatusLineText(core.*field);
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string RunningId(TimerCore& core)
{
    std::lock_guard lock(core.mutex);
    return core.workLog.currentEntryId;
}

// The first entry with the id; one with an empty id and an end of -1 when
// there is none.
WorkLogEntry VersionOf(const std::vector<WorkLogEntry>& entries, const std::string& id)
{
    for (const WorkLogEntry& entry : entries) {
        if (entry.id == id)
            return entry;
    }
    WorkLogEntry none;
    none.end = -1;
    return none;
}

std::vector<WorkLogEntry> LogEntries(TimerCore& core)
{
    std::lock_guard lock(core.mutex);
    return core.workLog.entries;
}

double LogEnd(TimerCore& core, const std::string& id)
{
    std::lock_guard lock(core.mutex);
    return VersionOf(core.workLog.entries, id).end;
}

double FileEnd(const fs::path& path, const std::string& id)
{
    return VersionOf(ReadTeamFile(Contents(path)), id).end;
}

// Holds the first steady reading of any thread but the test's own once
// armed, until opened: a team pass reads it after its first look at the
// link, so the test acts while the pass is under way.
class GateClock final : public Clock {
public:
    double SteadySeconds() const override
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (armed && std::this_thread::get_id() != owner) {
            armed = false;
            reached = true;
            changed.notify_all();
            changed.wait(lock, [this] { return open; });
        }
        return inner.SteadySeconds();
    }
    double SystemSeconds() const override { return inner.SystemSeconds(); }

    void Arm()
    {
        std::lock_guard<std::mutex> lock(mutex);
        armed = true;
        reached = open = false;
    }
    bool WaitReached()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [this] { return reached; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }

    FakeClock inner;

private:
    const std::thread::id owner = std::this_thread::get_id();
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    mutable bool armed = false;
    mutable bool reached = false;
    bool open = false;
};

class TeamSyncTest : public ::testing::Test {
protected:
    TeamSyncTest()
        : folder(fs::path(KORVANE_BINARY_DIR) / "test-work" / "team-sync" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name()),
          team(folder / "Team.korvane")
    {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }

    testing::LanguageScope english{testing::English};
    FakeClock clock;
    fs::path folder;
    fs::path team;
};

TEST_F(TeamSyncTest, CreateWritesTheWholeLogAndLinksIt)
{
    TimerCore core(false, clock);
    AddEntries(core, {Entry("a-1", "Ann", clock.system - 7200), Entry("a-2", "Ann", clock.system - 3600, true)});
    core.CreateTeamFile(team.string());

    EXPECT_EQ(FileIds(team), (std::map<std::string, bool>{{"a-1", false}, {"a-2", true}}));
    EXPECT_EQ(Read(core, &TimerCore::teamPath), team.string());
    EXPECT_STREQ(Read(core, &TimerCore::statusMessage), "TEAM FILE CREATED");
    EXPECT_EQ(Read(core, &TimerCore::teamStatus), "Synced " + FormatClockTime(clock.system));
}

// The status line is kept as what happened and when, and reads in the
// language of the moment it is shown, however long ago it was written.
TEST_F(TeamSyncTest, StatusLineFollowsALanguageSwitch)
{
    TimerCore synced(false, clock);
    synced.CreateTeamFile(team.string());
    const fs::path other = folder / "Other.korvane";
    TimerCore blocked(false, clock);
    blocked.CreateTeamFile(other.string());
    Write(other, "my notes\n");
    TeamSyncMemory memory;
    RunTeamPass(blocked, memory, other.string(), TeamPass::Sync);

    const std::string time = FormatClockTime(clock.system);
    struct Case {
        testing::Language language;
        std::string synced;
        std::string blocked;
    };
    const Case cases[] = {
        {testing::English, "Synced " + time,
         "Cannot write the team file (THIS IS NOT A KORVANE TEAM FILE) - is the folder available?"},
        {testing::German, "Abgeglichen " + time,
         "Team-Datei nicht schreibbar (DAS IST KEINE KORVANE-TEAM-DATEI) - ist der Ordner erreichbar?"},
        {testing::Spanish, "Sincronizado " + time,
         "No se puede escribir el archivo de equipo (NO ES UN ARCHIVO DE EQUIPO DE KORVANE): "
         "\xc2\xbf" "est\xc3\xa1 disponible la carpeta?"},
        {testing::French, "Synchronis\xc3\xa9 " + time,
         "Impossible d'\xc3\xa9" "crire le fichier d'\xc3\xa9quipe (CE N'EST PAS UN FICHIER D'\xc3\x89QUIPE "
         "KORVANE) : le dossier est-il disponible ?"},
        {testing::Italian, "Sincronizzato " + time,
         "Impossibile scrivere il file del team (NON \xc3\x88 UN FILE DEL TEAM DI KORVANE): la cartella "
         "\xc3\xa8 disponibile?"},
    };
    for (const Case& c : cases) {
        const testing::LanguageScope shown(c.language);
        EXPECT_EQ(Read(synced, &TimerCore::teamStatus), c.synced) << c.language;
        EXPECT_EQ(Read(blocked, &TimerCore::teamStatus), c.blocked) << c.language;
        OverlaySnapshot snapshot;
        synced.TakeOverlaySnapshot(snapshot);
        EXPECT_EQ(StatusLineText(snapshot.teamStatus), c.synced) << c.language;
    }
}

TEST_F(TeamSyncTest, CreateThatCannotWriteLinksNothing)
{
    fs::create_directories(folder / "a folder.korvane" / "inside");
    for (const fs::path& path : {folder / "missing" / "Team.korvane", folder / "a folder.korvane"}) {
        TimerCore core(false, clock);
        AddEntries(core, {Entry("a-1", "Ann", clock.system - 7200)});
        core.CreateTeamFile(path.string());
        EXPECT_STREQ(Read(core, &TimerCore::statusMessage), "COULD NOT CREATE THE FILE") << path;
        EXPECT_EQ(Read(core, &TimerCore::teamPath), "") << path;
        EXPECT_EQ(Read(core, &TimerCore::teamStatus), "") << path;
    }
    EXPECT_FALSE(fs::exists(folder / "missing"));
    EXPECT_TRUE(fs::exists(folder / "a folder.korvane" / "inside"));
}

// CREATE over a team file that others already share (the save dialog lets the
// user pick it) keeps their entries instead of wiping them.
TEST_F(TeamSyncTest, CreateOverAnExistingTeamFileKeepsItsEntries)
{
    Write(team, TeamText({Entry("b-1", "Bob", clock.system - 9000)}));
    TimerCore core(false, clock);
    AddEntries(core, {Entry("a-1", "Ann", clock.system - 7200)});
    core.CreateTeamFile(team.string());
    const std::map<std::string, bool> both{{"a-1", false}, {"b-1", false}};
    EXPECT_EQ(FileIds(team), both);
    EXPECT_EQ(LogIds(core), both);
}

TEST_F(TeamSyncTest, JoinRefusesWhatIsNotATeamFile)
{
    std::mt19937 random(8);
    std::string noise(4096, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    struct Case {
        const char* name;
        const char* content;  // nullptr: no file
        std::string bytes;
    };
    const Case cases[] = {
        {"missing", nullptr, ""},
        {"empty", "", ""},
        {"random bytes", "", noise},
        {"work-log text", "", "KORVANE-LOG\t1\nE\tb-1\tBob\t1\t2\t0\t3\t\n"},
        {"state text", "", "KORVANE-STATE=1\nteam=/x/Team.korvane\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder / (std::string(c.name) + ".korvane");
        const std::string bytes = c.content == nullptr ? "" : std::string(c.content) + c.bytes;
        if (c.content != nullptr)
            Write(path, bytes);
        TimerCore core(false, clock);
        AddEntries(core, {Entry("a-1", "Ann", clock.system - 7200)});
        core.JoinTeamFile(path.string());
        EXPECT_STREQ(Read(core, &TimerCore::statusMessage), "THIS IS NOT A KORVANE TEAM FILE");
        EXPECT_EQ(Read(core, &TimerCore::teamPath), "");
        EXPECT_EQ(LogIds(core), (std::map<std::string, bool>{{"a-1", false}}));
        EXPECT_EQ(fs::exists(path), c.content != nullptr);
        if (c.content != nullptr) {
            EXPECT_EQ(Contents(path), bytes);
        }
    }
    TimerCore core(false, clock);
    core.JoinTeamFile(folder.string());
    EXPECT_STREQ(Read(core, &TimerCore::statusMessage), "THIS IS NOT A KORVANE TEAM FILE");
}

TEST_F(TeamSyncTest, JoinMergesBothWaysAndWritesTheUnionBack)
{
    WorkLogEntry shared = Entry("s-1", "Bob", clock.system - 9000);
    Write(team, TeamText({Entry("b-1", "Bob", clock.system - 8000), shared}));
    TimerCore core(false, clock);
    shared.note = "older";
    shared.modified -= 10;
    AddEntries(core, {shared, Entry("a-1", "Ann", clock.system - 7200)});

    core.JoinTeamFile(team.string());
    EXPECT_STREQ(Read(core, &TimerCore::statusMessage), "JOINED THE TEAM FILE");
    EXPECT_EQ(Read(core, &TimerCore::teamPath), team.string());
    const std::map<std::string, bool> all{{"a-1", false}, {"b-1", false}, {"s-1", false}};
    EXPECT_EQ(LogIds(core), all);
    EXPECT_EQ(FileIds(team), all);
    std::lock_guard lock(core.mutex);
    for (const WorkLogEntry& entry : core.workLog.entries)
        EXPECT_EQ(entry.note, "") << entry.id;  // the file's newer version won
    // The log stays in start order for the WORK LOG page.
    EXPECT_EQ(core.workLog.entries.front().id, "s-1");
    EXPECT_EQ(core.workLog.entries.back().id, "a-1");
}

TEST_F(TeamSyncTest, PassWritesOnlyWhenTheMergedFileDiffers)
{
    TimerCore core(false, clock);
    AddEntries(core, {Entry("a-1", "Ann", clock.system - 7200)});
    core.CreateTeamFile(team.string());
    TeamSyncMemory memory;
    const ino_t created = Inode(team);
    ASSERT_EQ(RunTeamPass(core, memory, team.string(), TeamPass::Sync), TeamPassResult::Linked);
    EXPECT_EQ(Inode(team), created);

    AddEntries(core, {Entry("a-2", "Ann", clock.system - 3600)});
    ASSERT_EQ(RunTeamPass(core, memory, team.string(), TeamPass::Sync), TeamPassResult::Linked);
    EXPECT_NE(Inode(team), created);
    EXPECT_EQ(FileIds(team).count("a-2"), 1u);

    // A pass for a file the core no longer links changes nothing.
    core.UnlinkTeam();
    AddEntries(core, {Entry("a-3", "Ann", clock.system - 1800)});
    EXPECT_EQ(RunTeamPass(core, memory, team.string(), TeamPass::Sync), TeamPassResult::Unlinked);
    EXPECT_EQ(FileIds(team).count("a-3"), 0u);
    EXPECT_EQ(Read(core, &TimerCore::teamStatus), "");
}

// An idle team's file is not read again while it stays as the last pass left
// it; a sync service that brings a new version keeps its old time, but not
// its inode and change time.
TEST_F(TeamSyncTest, NewVersionWithAnOldTimeIsStillRead)
{
    TimerCore core(false, clock);
    AddEntries(core, {Entry("a-1", "Ann", clock.system - 7200)});
    core.CreateTeamFile(team.string());
    const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(team, anHourAgo);
    TeamSyncMemory memory;
    RunTeamPass(core, memory, team.string(), TeamPass::Sync);
    RunTeamPass(core, memory, team.string(), TeamPass::Sync);

    const fs::path download = folder / "download";
    // Of the same size as the file it replaces.
    Write(download, TeamText({Entry("b-1", "Bob", clock.system - 7200)}));
    ASSERT_EQ(fs::file_size(download), fs::file_size(team));
    fs::last_write_time(download, anHourAgo);
    fs::rename(download, team);
    RunTeamPass(core, memory, team.string(), TeamPass::Sync);
    EXPECT_EQ(LogIds(core).count("b-1"), 1u);
}

// A peer's file may stamp an entry far beyond any clock; the member's edit of
// it still reaches the file and stays in the log.
TEST_F(TeamSyncTest, EditOfAnEntryStampedBeyondAnyRealTimeReachesTheFile)
{
    for (const std::string stamp : {"10000000000000.000", "1e300", "1e308", "1.7976931348623157e308"}) {
        SCOPED_TRACE(stamp);
        const fs::path path = folder / ("Team-" + stamp + ".korvane");
        WorkLogEntry peers = Entry("b-1", "Bob", clock.system - 3600);
        peers.modified = 123;
        std::string text = TeamText({Entry("a-1", "Ann", clock.system - 7200), peers});
        text.replace(text.rfind("\t123.000\t"), 9, "\t" + stamp + "\t");
        Write(path, text);
        TimerCore core(false, clock);
        core.JoinTeamFile(path.string());
        ASSERT_STREQ(Read(core, &TimerCore::statusMessage), "JOINED THE TEAM FILE");
        WorkLogEntry row;
        {
            std::lock_guard lock(core.mutex);
            for (const WorkLogEntry& entry : core.workLog.entries) {
                if (entry.id == "b-1")
                    row = entry;
            }
        }
        ASSERT_EQ(row.id, "b-1");
        // A version that sorts below the file's, should the stamps tie.
        core.SetEntryText(row, 1, "Al");

        TeamSyncMemory memory;
        ASSERT_EQ(RunTeamPass(core, memory, path.string(), TeamPass::Sync), TeamPassResult::Linked);
        ASSERT_EQ(RunTeamPass(core, memory, path.string(), TeamPass::Sync), TeamPassResult::Linked);
        for (const WorkLogEntry& entry : ReadTeamFile(Contents(path))) {
            if (entry.id == "b-1") {
                EXPECT_EQ(entry.user, "Al");
                EXPECT_TRUE(std::isfinite(entry.modified));
            }
        }
        std::lock_guard lock(core.mutex);
        for (const WorkLogEntry& entry : core.workLog.entries) {
            if (entry.id == "b-1") {
                EXPECT_EQ(entry.user, "Al");
            }
        }
    }
}

TEST_F(TeamSyncTest, FileReplacedBySomethingElseIsNeverOverwritten)
{
    for (const std::string& replacement : {std::string("my notes\n"), std::string(), std::string("\x01\xff\n\0x", 5)}) {
        TimerCore core(false, clock);
        AddEntries(core, {Entry("a-1", "Ann", clock.system - 7200)});
        core.CreateTeamFile(team.string());
        Write(team, replacement);
        AddEntries(core, {Entry("a-2", "Ann", clock.system - 3600)});

        TeamSyncMemory memory;
        RunTeamPass(core, memory, team.string(), TeamPass::Sync);
        EXPECT_EQ(Contents(team), replacement);
        EXPECT_EQ(Read(core, &TimerCore::teamStatus),
                  "Cannot write the team file (THIS IS NOT A KORVANE TEAM FILE) - is the folder available?");
        EXPECT_EQ(LogIds(core).size(), 2u);
        fs::remove(team);
    }
}

// A sync service caught copying the file: its complete lines count, the cut
// one does not, and the file is written whole again.
TEST_F(TeamSyncTest, HalfCopiedFileGivesItsCompleteLines)
{
    TimerCore core(false, clock);
    core.CreateTeamFile(team.string());
    const std::string full = TeamText({Entry("b-1", "Bob", clock.system - 9000), Entry("b-2", "Bob", clock.system - 5000)});
    Write(team, full.substr(0, full.size() - 20));
    TeamSyncMemory memory;
    RunTeamPass(core, memory, team.string(), TeamPass::Sync);
    EXPECT_EQ(LogIds(core), (std::map<std::string, bool>{{"b-1", false}}));
    EXPECT_EQ(FileIds(team), (std::map<std::string, bool>{{"b-1", false}}));
    EXPECT_EQ(Contents(team).back(), '\n');
}

// Another writer of this machine holds the lock: the pass still takes what
// the file holds, writes nothing and says why.
TEST_F(TeamSyncTest, LockHeldByAnotherWriter)
{
    TimerCore core(false, clock);
    core.CreateTeamFile(team.string());
    const std::string text = TeamText({Entry("b-1", "Bob", clock.system - 9000)});
    Write(team, text);
    AddEntries(core, {Entry("a-1", "Ann", clock.system - 7200)});

    const int lock = ::open((folder / ".Team.korvane.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    TeamSyncMemory memory;
    RunTeamPass(core, memory, team.string(), TeamPass::Sync);
    ::close(lock);

    EXPECT_EQ(Contents(team), text);
    EXPECT_EQ(LogIds(core), (std::map<std::string, bool>{{"a-1", false}, {"b-1", false}}));
    EXPECT_TRUE(StartsWith(Read(core, &TimerCore::teamStatus), "Cannot write the team file ("));
}

TEST_F(TeamSyncTest, DestroyingACoreEndsItsThreadWhileItWaitsForTheLock)
{
    auto core = std::make_unique<TimerCore>(true);
    ASSERT_TRUE(testing::CreateTeamFileAndWait(*core, team.string()));
    const int lock = ::open((folder / ".Team.korvane.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    core->teamSync->Wake();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto start = std::chrono::steady_clock::now();
    core.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    ::close(lock);
}

// Team files whose entries are more than one file may bring: one made of
// nothing but tiny entry lines, and one within the limit that the member's
// own entry would take past it. Neither is written; nobody's entry is lost.
TEST_F(TeamSyncTest, TeamFileBeyondTheEntryLimitIsNeitherTakenInNorWritten)
{
    // Linked while the file was small.
    TimerCore linked(false, clock);
    linked.CreateTeamFile(team.string());
    ASSERT_EQ(Read(linked, &TimerCore::teamPath), team.string());

    std::string tooMany = "KORVANE-TEAM\t1\n";
    for (std::size_t i = 0; i <= MaxTeamEntries; ++i)
        tooMany += "E\t" + std::to_string(i) + "\t\t0\t1\t0\t0\t\n";
    Write(team, tooMany);

    TimerCore joining(false, clock);
    AddEntries(joining, {Entry("a-1", "Ann", clock.system - 7200)});
    joining.JoinTeamFile(team.string());
    EXPECT_STREQ(Read(joining, &TimerCore::statusMessage), "THE TEAM FILE IS FULL");
    EXPECT_EQ(Read(joining, &TimerCore::teamPath), "");
    EXPECT_EQ(LogIds(joining), (std::map<std::string, bool>{{"a-1", false}}));
    EXPECT_EQ(Contents(team), tooMany);

    TeamSyncMemory memory;
    EXPECT_EQ(RunTeamPass(linked, memory, team.string(), TeamPass::Sync), TeamPassResult::Linked);
    EXPECT_EQ(Read(linked, &TimerCore::teamStatus), "Team file full - new time stays in this project only.");
    EXPECT_EQ(Contents(team), tooMany);

    // Exactly at the limit the file is joined, and the one entry more that
    // the member brings stays in the member's log.
    std::vector<WorkLogEntry> atLimit;
    for (std::size_t i = 0; i < MaxTeamEntries; ++i)
        atLimit.push_back(Entry("b-" + std::to_string(i), "Bob", clock.system - 9000 - static_cast<double>(i)));
    const std::string full = TeamText(atLimit);
    Write(team, full);
    AddEntries(linked, {Entry("a-2", "Ann", clock.system - 600)});
    EXPECT_EQ(RunTeamPass(linked, memory, team.string(), TeamPass::Sync), TeamPassResult::Linked);
    EXPECT_EQ(Read(linked, &TimerCore::teamStatus), "Team file full - new time stays in this project only.");
    EXPECT_EQ(Contents(team), full);
    EXPECT_EQ(LogIds(linked).size(), MaxTeamEntries + 1);
}

// A live instance joins on its sync thread: the call returns while the pass
// still waits for another writer's lock, and the result shows once it ran.
TEST_F(TeamSyncTest, LiveInstanceJoinsAwayFromTheCallingThread)
{
    Write(team, TeamText({Entry("b-1", "Bob", clock.system - 9000)}));
    TimerCore core(true);
    const int lock = ::open((folder / ".Team.korvane.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    core.JoinTeamFile(team.string());
    EXPECT_EQ(Read(core, &TimerCore::teamPath), "");
    ::close(lock);
    EXPECT_TRUE(WaitFor([&] { return Read(core, &TimerCore::teamPath) == team.string(); }));
    EXPECT_TRUE(WaitFor([&] {
        const char* message = Read(core, &TimerCore::statusMessage);
        return message != nullptr && std::string(message) == "JOINED THE TEAM FILE";
    }));
    EXPECT_EQ(LogIds(core).count("b-1"), 1u);
}

// The shared folder goes away (a network drive unmounted, a sync folder
// moved) and comes back; entries made meanwhile reach the file.
TEST_F(TeamSyncTest, FolderDisappearsAndComesBack)
{
    const fs::path shared = folder / "shared";
    const fs::path away = folder / "away";
    fs::create_directories(shared);
    const fs::path path = shared / "Team.korvane";

    TimerCore core(true);
    AddEntries(core, {Entry("a-1", "Ann", 1700000000)});
    ASSERT_TRUE(testing::CreateTeamFileAndWait(core, path.string()));
    fs::rename(shared, away);
    AddEntries(core, {Entry("a-2", "Ann", 1700003600)});
    ASSERT_TRUE(WaitFor([&] { return StartsWith(Read(core, &TimerCore::teamStatus), "Cannot write"); }));
    EXPECT_EQ(Read(core, &TimerCore::teamStatus),
              "Cannot write the team file (No such file or directory) - is the folder available?");

    fs::rename(away, shared);
    ASSERT_TRUE(WaitFor([&] { return FileIds(path).count("a-2") == 1; }));
    EXPECT_TRUE(WaitFor([&] { return StartsWith(Read(core, &TimerCore::teamStatus), "Synced "); }));

    // Back without the file: it is made again from the log.
    fs::remove_all(shared);
    AddEntries(core, {Entry("a-3", "Ann", 1700007200)});
    ASSERT_TRUE(WaitFor([&] { return StartsWith(Read(core, &TimerCore::teamStatus), "Cannot write"); }));
    fs::create_directories(shared);
    ASSERT_TRUE(WaitFor([&] { return FileIds(path).size() == 3; }));
}

// Two instances, as two members: time, deletions and a RESET reach the other
// one through the file, and the TEAM page's time per person shows both.
TEST_F(TeamSyncTest, TwoInstancesShareOneLog)
{
    TimerCore ann(true);
    TimerCore bob(true);
    ann.SetUserName("Ann");
    bob.SetUserName("Bob");
    const double now = RealClock().SystemSeconds();
    AddEntries(ann, {Entry("a-1", "Ann", now - 7200)});
    ASSERT_TRUE(testing::CreateTeamFileAndWait(ann, team.string()));
    AddEntries(bob, {Entry("b-1", "Bob", now - 3600)});
    bob.JoinTeamFile(team.string());

    // Time that the tick adds sets no `changed`; the next pass takes it.
    {
        std::lock_guard lock(ann.mutex);
        ann.workLog.AddWorkedTime("Ann", 30, now);
    }
    ASSERT_TRUE(WaitFor([&] { return LogIds(bob).size() == 3; }));
    EXPECT_TRUE(WaitFor([&] { return LogIds(ann).size() == 3; }));
    OverlaySnapshot snapshot;
    bob.TakeOverlaySnapshot(snapshot);
    ASSERT_EQ(snapshot.persons.size(), 2u);
    EXPECT_EQ(snapshot.persons[0].user, "Ann");
    EXPECT_DOUBLE_EQ(snapshot.persons[0].seconds, 630);
    EXPECT_EQ(snapshot.persons[1].user, "Bob");

    SetDeleted(bob, "a-1", true);
    ASSERT_TRUE(WaitFor([&] { return LogIds(ann)["a-1"]; }));
    SetDeleted(ann, "a-1", false);
    ASSERT_TRUE(WaitFor([&] { return !LogIds(bob)["a-1"]; }));

    ResetWorkLog(ann);
    ASSERT_TRUE(WaitFor([&] {
        const auto ids = LogIds(bob);
        return ids.size() == 3 && std::all_of(ids.begin(), ids.end(), [](const auto& id) { return id.second; });
    }));
    EXPECT_EQ(FileIds(team), LogIds(ann));
}

TEST_F(TeamSyncTest, UnlinkStopsAndARestoredLinkSyncsAgain)
{
    TimerCore core(true);
    ASSERT_TRUE(testing::CreateTeamFileAndWait(core, team.string()));
    const std::string saved = WriteStateText(core);
    core.UnlinkTeam();

    TimerCore other(false, clock);
    AddEntries(other, {Entry("b-1", "Bob", 1700000000)});
    other.JoinTeamFile(team.string());
    AddEntries(core, {Entry("a-1", "Ann", 1700003600)});
    std::this_thread::sleep_for(std::chrono::seconds(4));
    EXPECT_EQ(LogIds(core), (std::map<std::string, bool>{{"a-1", false}}));
    EXPECT_EQ(FileIds(team), (std::map<std::string, bool>{{"b-1", false}}));

    ReadStateText(core, saved);
    // The restored log is the one saved before a-1 was added.
    ASSERT_TRUE(WaitFor([&] { return LogIds(core) == FileIds(team); }));
    EXPECT_EQ(LogIds(core), (std::map<std::string, bool>{{"b-1", false}}));
    EXPECT_EQ(Read(core, &TimerCore::teamPath), team.string());
}

// A JOIN under way when the user acts on the link again links nothing and
// writes nothing: UNLINK, CREATE, another JOIN and a restored state each
// stand. The joined file keeps its bytes and the log none of its entries.
TEST_F(TeamSyncTest, LastActionOnTheLinkStandsOverAJoinUnderWay)
{
    const fs::path other = folder / "Other.korvane";
    const std::string left = TeamText({Entry("b-1", "Bob", clock.system - 9000)});
    struct Case {
        const char* name;
        void (*act)(TimerCore& core, const fs::path& other, const std::string& savedElsewhere);
        bool linkOther;  // the action links `other`; else nothing is linked in the end
    };
    const Case cases[] = {
        {"unlink", [](TimerCore& core, const fs::path&, const std::string&) { core.UnlinkTeam(); }, false},
        {"create", [](TimerCore& core, const fs::path& other, const std::string&) {
             core.CreateTeamFile(other.string());
         }, true},
        {"another join", [](TimerCore& core, const fs::path& other, const std::string&) {
             core.JoinTeamFile(other.string());
         }, true},
        {"restore", [](TimerCore& core, const fs::path&, const std::string& saved) { ReadStateText(core, saved); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(team, left);
        Write(other, TeamText({}));
        GateClock gate;
        gate.inner = clock;
        TimerCore core(true, gate);
        core.SetUserName("Ann");
        AddEntries(core, {Entry("a-1", "Ann", clock.system - 7200)});
        std::string savedElsewhere;
        {
            TimerCore elsewhere(false, clock);
            AddEntries(elsewhere, {Entry("a-1", "Ann", clock.system - 7200)});
            elsewhere.JoinTeamFile(other.string());
            savedElsewhere = WriteStateText(elsewhere);
        }

        gate.Arm();
        core.JoinTeamFile(team.string());
        ASSERT_TRUE(gate.WaitReached());
        c.act(core, other, savedElsewhere);
        gate.Open();
        const std::string linkedAfter = c.linkOther ? other.string() : "";
        EXPECT_TRUE(WaitFor([&] { return Read(core, &TimerCore::teamPath) == linkedAfter; }));
        // Ends the thread once it is done with the JOIN and what came after.
        core.teamSync->Stop();
        EXPECT_EQ(Read(core, &TimerCore::teamPath), linkedAfter);
        if (c.linkOther) {
            EXPECT_EQ(FileIds(other), (std::map<std::string, bool>{{"a-1", false}}));
        }
        EXPECT_EQ(Contents(team), left);
        EXPECT_EQ(LogIds(core).count("b-1"), 0u);
    }
}

// A CREATE or JOIN that fails after the user has unlinked shows no failure:
// the message of the UNLINK stands.
TEST_F(TeamSyncTest, FailureOfAnOvertakenLinkIsNotShown)
{
    Write(folder / "Notes.txt", "not a team file\n");
    const struct {
        fs::path path;
        bool create;
    } cases[] = {
        {folder / "Notes.txt", false},
        {folder / "Gone" / "Team.korvane", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        GateClock gate;
        gate.inner = clock;
        TimerCore core(true, gate);
        gate.Arm();
        if (c.create)
            core.CreateTeamFile(c.path.string());
        else
            core.JoinTeamFile(c.path.string());
        ASSERT_TRUE(gate.WaitReached());
        core.UnlinkTeam();
        gate.Open();
        // Ends the thread once it is done with the request.
        core.teamSync->Stop();
        EXPECT_STREQ(Read(core, &TimerCore::statusMessage), "UNLINKED - THE LOG STAYS AS IT IS");
    }
}

// CREATE on a live instance runs on its sync thread: it neither waits for
// the lock of a pass under way nor writes on the calling thread, and shows
// its result once it ran.
TEST_F(TeamSyncTest, LiveInstanceCreatesAwayFromTheCallingThread)
{
    TimerCore core(true);
    AddEntries(core, {Entry("a-1", "Ann", 1700000000)});
    const int lock = ::open((folder / ".Team.korvane.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    core.CreateTeamFile(team.string());
    EXPECT_FALSE(fs::exists(team));
    EXPECT_EQ(Read(core, &TimerCore::teamPath), "");
    ::close(lock);
    EXPECT_TRUE(WaitFor([&] {
        const char* message = Read(core, &TimerCore::statusMessage);
        return message != nullptr && std::string(message) == "TEAM FILE CREATED";
    }));
    EXPECT_EQ(Read(core, &TimerCore::teamPath), team.string());
    EXPECT_EQ(FileIds(team), (std::map<std::string, bool>{{"a-1", false}}));
}

// A log whose notes make the team file larger than its readers take: CREATE
// writes nothing and says the file is full; a linked member's pass leaves the
// file as it is and says so in the team status.
TEST_F(TeamSyncTest, TeamFileBeyondTheByteLimitIsNotWritten)
{
    const std::string note(1 << 20, 'n');
    std::vector<WorkLogEntry> large;
    for (std::size_t i = 0; i * note.size() <= MaxReadFileBytes; ++i) {
        large.push_back(Entry("a-" + std::to_string(i), "Ann", clock.system - 9000 - static_cast<double>(i)));
        large.back().note = note;
    }

    TimerCore creating(false, clock);
    AddEntries(creating, large);
    creating.CreateTeamFile(team.string());
    EXPECT_STREQ(Read(creating, &TimerCore::statusMessage), "THE TEAM FILE IS FULL");
    EXPECT_EQ(Read(creating, &TimerCore::teamPath), "");
    EXPECT_FALSE(fs::exists(team));

    TimerCore linked(false, clock);
    linked.CreateTeamFile(team.string());
    const std::string before = Contents(team);
    AddEntries(linked, large);
    TeamSyncMemory memory;
    EXPECT_EQ(RunTeamPass(linked, memory, team.string(), TeamPass::Sync), TeamPassResult::Linked);
    EXPECT_EQ(Read(linked, &TimerCore::teamStatus), "Team file full - new time stays in this project only.");
    EXPECT_EQ(Contents(team), before);
    EXPECT_EQ(LogIds(linked).size(), large.size());
}

// While only the running entry's end moves, a pass every three seconds
// rewrites the file once a minute; each rewrite holds the end as it stands.
TEST_F(TeamSyncTest, CountingRewritesTheFileAboutOnceAMinute)
{
    TimerCore core(false, clock);
    core.SetUserName("Ann");
    core.CreateTeamFile(team.string());
    TeamSyncMemory memory;
    Count(core, 1);
    RunTeamPass(core, memory, team.string(), TeamPass::Sync);
    const std::string id = RunningId(core);
    ASSERT_EQ(FileEnd(team, id), LogEnd(core, id));

    int rewrites = 0;
    for (int second = 3; second <= 120; second += 3) {
        clock.Advance(3);
        Count(core, 3);
        const ino_t before = Inode(team);
        RunTeamPass(core, memory, team.string(), TeamPass::Sync);
        if (Inode(team) != before) {
            ++rewrites;
            EXPECT_EQ(FileEnd(team, id), LogEnd(core, id)) << second;
        } else {
            EXPECT_GE(FileEnd(team, id), LogEnd(core, id) - TeamRewriteSeconds) << second;
        }
    }
    EXPECT_EQ(rewrites, 2);
}

// Everything but the running entry's end reaches the file at the next pass,
// and with it the end that the file lacked.
TEST_F(TeamSyncTest, EverythingButTheRunningEndIsWrittenAtOnce)
{
    struct Case {
        const char* name;
        void (*act)(TimerCore& core);
    };
    const Case cases[] = {
        {"the instance stops counting",
         [](TimerCore& core) {
             std::lock_guard lock(core.mutex);
             core.counting = false;
         }},
        {"an entry is deleted", [](TimerCore& core) { SetDeleted(core, "b-1", true); }},
        {"RESET", [](TimerCore& core) { ResetWorkLog(core); }},
        {"a new title", [](TimerCore& core) { core.SetProjectName("Second verse"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(team, TeamText({Entry("b-1", "Bob", clock.system - 9000)}));
        TimerCore core(false, clock);
        core.SetUserName("Ann");
        core.JoinTeamFile(team.string());
        TeamSyncMemory memory;
        Count(core, 1);
        RunTeamPass(core, memory, team.string(), TeamPass::Sync);
        clock.Advance(3);
        Count(core, 3);
        RunTeamPass(core, memory, team.string(), TeamPass::Sync);
        const std::string id = RunningId(core);
        ASSERT_LT(FileEnd(team, id), LogEnd(core, id));

        c.act(core);
        const ino_t before = Inode(team);
        RunTeamPass(core, memory, team.string(), TeamPass::Sync);
        EXPECT_NE(Inode(team), before);
        EXPECT_EQ(FileEnd(team, id), LogEnd(core, id));
        EXPECT_EQ(FileIds(team), LogIds(core));
    }
}

// A live instance's running end reaches the file when the project is saved
// and when the instance goes, however little time has passed: whether the
// last pass held the end back, or wrote it and the timer counted on since.
TEST_F(TeamSyncTest, SaveAndDestructionWriteTheRunningEnd)
{
    for (const bool heldBack : {true, false}) {
        SCOPED_TRACE(heldBack ? "the last pass held the end back" : "counted since the last pass wrote");
        fs::remove(team);
        auto core = std::make_unique<TimerCore>(true, clock);
        core->SetUserName("Ann");
        Count(*core, 1);
        ASSERT_TRUE(testing::CreateTeamFileAndWait(*core, team.string()));
        const std::string id = RunningId(*core);
        // Two passes that begin after the entry grew: the second surely saw it.
        const auto growUnwritten = [&] {
            Count(*core, 3);
            for (int pass = 0; pass < 2; ++pass) {
                {
                    std::lock_guard lock(core->mutex);
                    core->teamStatus = {};
                }
                core->teamSync->Wake();
                ASSERT_TRUE(WaitFor([&] { return StartsWith(Read(*core, &TimerCore::teamStatus), "Synced "); }));
            }
            ASSERT_LT(FileEnd(team, id), LogEnd(*core, id));
        };

        growUnwritten();
        WriteStateText(*core);
        ASSERT_TRUE(WaitFor([&] { return FileEnd(team, id) == LogEnd(*core, id); }));

        if (heldBack)
            growUnwritten();
        else
            Count(*core, 5);
        const double end = LogEnd(*core, id);
        core.reset();
        EXPECT_EQ(FileEnd(team, id), end);
    }
}

// What a teammate changed of the entry another member's timer extends, in
// more than its end, stands over the counting member's newer stamps, also
// when the timer stopped before the change arrived: the counting member's
// log takes it, its timer goes on in a new entry, and its later writes keep
// the teammate's version in the file and in the teammate's log. The entry
// keeps the end the timer had counted to, so no counted second is lost.
TEST_F(TeamSyncTest, TeammatesCorrectionOfTheRunningEntryStands)
{
    struct Case {
        const char* name;
        void (*correct)(TimerCore& bob, const std::string& id);
        bool stoppedFirst = false;  // Ann's timer stops before the change reaches her
    };
    const Case cases[] = {
        {"start earlier and a comment",
         [](TimerCore& bob, const std::string& id) {
             const WorkLogEntry row = VersionOf(LogEntries(bob), id);
             bob.SetEntryText(row, 2, FormatClockTime(row.start - 1800));
             bob.SetEntryText(VersionOf(LogEntries(bob), id), 5, "count-in before the take");
         }},
        {"person", [](TimerCore& bob, const std::string& id) {
             bob.SetEntryText(VersionOf(LogEntries(bob), id), 1, "Carl");
         }},
        {"deleted", [](TimerCore& bob, const std::string& id) {
             bob.EntryRowAction(VersionOf(LogEntries(bob), id));
         }},
        {"comment, the timer stopped first",
         [](TimerCore& bob, const std::string& id) {
             bob.SetEntryText(VersionOf(LogEntries(bob), id), 5, "count-in before the take");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(team);
        // Bob's clock runs behind Ann's: every tick of Ann's timer is newer
        // than Bob's correction, as the ticks after it are.
        FakeClock annClock = clock;
        FakeClock bobClock = clock;
        bobClock.Advance(-5);
        TimerCore ann(true, annClock);
        TimerCore bob(true, bobClock);
        ann.SetUserName("Ann");
        bob.SetUserName("Bob");
        double counted = 60;
        Count(ann, counted);
        const std::string id = RunningId(ann);
        const WorkLogEntry original = VersionOf(LogEntries(ann), id);
        ASSERT_TRUE(testing::CreateTeamFileAndWait(ann, team.string()));
        bob.JoinTeamFile(team.string());
        ASSERT_TRUE(WaitFor([&] { return LogIds(bob).count(id) == 1; }));

        const auto countOn = [&](int ticks) {
            for (int tick = 0; tick < ticks; ++tick) {
                Count(ann, 1);
                counted += 1;
            }
        };
        // Ann's timer counts on past the version Bob sees: each tick makes
        // hers the newer one.
        countOn(3);
        if (c.stoppedFirst) {
            std::lock_guard lock(ann.mutex);
            ann.counting = false;
        }
        c.correct(bob, id);
        const WorkLogEntry corrected = VersionOf(LogEntries(bob), id);
        ASSERT_TRUE(DiffersBeyondEnd(corrected, original));
        // Bob's pass puts his correction in the file before Ann's timer moves
        // on: ticks counted meanwhile at a test's pace would reach the rewrite
        // interval at once, and Ann's write could come before Bob's pass on a
        // loaded machine.
        ASSERT_TRUE(WaitFor([&] { return !DiffersBeyondEnd(VersionOf(ReadTeamFile(Contents(team)), id), corrected); },
                            std::chrono::seconds(30)));

        // Ann's timer goes on, unless stopped, until the correction has
        // reached her log.
        ASSERT_TRUE(WaitFor(
            [&] {
                if (!c.stoppedFirst)
                    countOn(1);
                return !DiffersBeyondEnd(VersionOf(LogEntries(ann), id), corrected);
            },
            std::chrono::seconds(30)));
        countOn(3);
        const std::string next = RunningId(ann);
        ASSERT_NE(next, id);
        ASSERT_FALSE(next.empty());

        // Ann's next writes bring her new entry; the teammate's version of
        // the old one is what the file and both logs keep.
        const double nextEnd = LogEnd(ann, next);
        ASSERT_TRUE(WaitFor([&] { return FileEnd(team, next) == nextEnd && LogEnd(bob, next) == nextEnd; },
                            std::chrono::seconds(30)));
        const std::vector<WorkLogEntry> annLog = LogEntries(ann);
        const WorkLogEntry kept = VersionOf(ReadTeamFile(Contents(team)), id);
        const std::pair<const char*, WorkLogEntry> versions[] = {
            {"file", kept}, {"Ann's log", VersionOf(annLog, id)}, {"Bob's log", VersionOf(LogEntries(bob), id)}};
        for (const auto& [where, version] : versions) {
            SCOPED_TRACE(where);
            EXPECT_EQ(std::llround(version.start * 1000), std::llround(corrected.start * 1000));
            EXPECT_EQ(version.user, corrected.user);
            EXPECT_EQ(version.note, corrected.note);
            EXPECT_EQ(version.deleted, corrected.deleted);
            EXPECT_EQ(std::llround(version.end * 1000), std::llround(kept.end * 1000));
        }

        // Every second Ann counted is in the corrected entry, up to its end,
        // or in the entries her timer went on in.
        double logged = kept.end - original.start;
        for (const WorkLogEntry& entry : annLog) {
            if (entry.id != id && entry.user == "Ann")
                logged += EntrySeconds(entry);
        }
        EXPECT_DOUBLE_EQ(logged, counted);
    }
}

}  // namespace
}  // namespace korvane
