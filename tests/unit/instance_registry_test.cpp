#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <unistd.h>
#include <vector>

#include "core/album/album_link.h"
#include "core/album/album_sync.h"
#include "core/instance_registry.h"
#include "core/timer_core.h"
#include "core_test_support.h"

namespace korvane {
namespace {

class InstanceRegistryTest : public ::testing::Test {
protected:
    InstanceRegistryTest()
    {
        InstanceRegistry& registry = Registry();
        registry.lastTransportUs = -1;
        registry.lastAudioUs = -1;
    }

    std::vector<TimerCore*> Order()
    {
        std::lock_guard<std::mutex> lock(Registry().mutex);
        return Registry().activeCores;
    }

    TimerCore a{true};
    TimerCore b{true};
    TimerCore c{true};
};

TEST_F(InstanceRegistryTest, TheEarliestActiveActivationIsThePrimary)
{
    SetActive(a, true);
    SetActive(b, true);
    SetActive(c, true);
    EXPECT_TRUE(IsPrimary(a));
    EXPECT_FALSE(IsPrimary(b));

    SetActive(a, false);
    EXPECT_TRUE(IsPrimary(b));
    EXPECT_FALSE(a.active.load());

    SetActive(a, true);
    EXPECT_EQ(Order(), (std::vector<TimerCore*>{&b, &c, &a}));

    SetActive(b, true);  // a second activation does not move it
    EXPECT_EQ(Order(), (std::vector<TimerCore*>{&b, &c, &a}));
}

// Hosts may activate on the audio thread, and an activation that failed for
// want of memory would end the host: the room is taken when a core is made.
TEST_F(InstanceRegistryTest, ActivationAllocatesNothing)
{
    const auto storage = [] {
        std::lock_guard<std::mutex> lock(Registry().mutex);
        return std::pair{Registry().activeCores.data(), Registry().activeCores.capacity()};
    };
    auto d = std::make_unique<TimerCore>(true);
    const auto before = storage();
    EXPECT_GE(before.second, 4u);
    for (TimerCore* core : {&a, &b, &c, d.get()})
        SetActive(*core, true);
    EXPECT_EQ(storage(), before);
    SetActive(*d, false);
    d.reset();
    for (TimerCore* core : {&a, &b, &c})
        SetActive(*core, false);
    SetActive(a, true);
    EXPECT_EQ(storage(), before);
}

TEST_F(InstanceRegistryTest, DeactivatingAnInactiveInstanceOnlyStoresTheFlag)
{
    SetActive(a, true);
    b.active = true;  // as if left over; the flag follows the call
    SetActive(b, false);
    EXPECT_EQ(Order(), std::vector<TimerCore*>{&a});
    EXPECT_FALSE(b.active.load());
}

TEST_F(InstanceRegistryTest, StampsResetOnlyWhenTheLastInstanceLeaves)
{
    SetActive(a, true);
    SetActive(b, true);
    RecordActivity(true, 1.0);
    SetActive(a, false);
    EXPECT_NE(Registry().lastTransportUs, -1);
    EXPECT_NE(Registry().lastAudioUs, -1);
    SetActive(b, false);
    EXPECT_EQ(Registry().lastTransportUs, -1);
    EXPECT_EQ(Registry().lastAudioUs, -1);
}

TEST_F(InstanceRegistryTest, DescriptionOnlyInstancesAreNeverAdded)
{
    TimerCore description(false);
    SetActive(description, true);
    EXPECT_TRUE(Order().empty());
    EXPECT_FALSE(description.active.load());
    EXPECT_FALSE(IsPrimary(description));
}

TEST_F(InstanceRegistryTest, DestroyingAnActiveInstanceHandsThePrimaryOn)
{
    auto first = std::make_unique<TimerCore>(true);
    SetActive(*first, true);
    SetActive(a, true);
    RecordActivity(true, 0);
    first.reset();
    EXPECT_TRUE(IsPrimary(a));
    EXPECT_EQ(Order(), std::vector<TimerCore*>{&a});
    EXPECT_NE(Registry().lastTransportUs, -1);  // destruction leaves the stamps alone
}

// Another process that holds the locks of a shared folder until it is told
// to let go: the folder's own lock and the team file's.
class FolderLockHolder {
public:
    explicit FolderLockHolder(const std::vector<std::string>& paths)
    {
        int ready[2];
        int release[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(release), 0);
        child_ = ::fork();
        if (child_ == 0) {
            // The fork copied every descriptor of the test, among them one
            // with which a thread of the instance may hold the folder's lock
            // right now: kept here, that lock would never end.
            for (int fd = 3; fd < 1024; ++fd) {
                if (fd != ready[1] && fd != release[0])
                    ::close(fd);
            }
            for (const std::string& path : paths) {
                // The folder itself, or a lock file made here if need be.
                int fd = ::open(path.c_str(), O_RDONLY);
                if (fd < 0)
                    fd = ::open(path.c_str(), O_RDONLY | O_CREAT, 0644);
                if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
                    ::_exit(1);
            }
            char byte = 1;
            if (::write(ready[1], &byte, 1) != 1)
                ::_exit(1);
            while (::read(release[0], &byte, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char byte = 0;
        EXPECT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
    }

    ~FolderLockHolder()
    {
        ::close(release_);
        int status = 0;
        ::waitpid(child_, &status, 0);
    }

private:
    pid_t child_ = -1;
    int release_ = -1;
};

// The busy mutex tells that a write of the album table is under way: it is
// held for the whole read, merge and write.
bool AlbumWriteUnderWay(TimerCore& core)
{
    for (int busy = 0; busy < 10; ++busy) {
        if (core.albumLink.writer->fileMutex.try_lock()) {
            core.albumLink.writer->fileMutex.unlock();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(DyingInstanceTest, LeavesTheRegistryBeforeWaitingForItsSharedFolder)
{
    char pattern[] = "/tmp/korvane-dying-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    auto dying = std::make_unique<TimerCore>(true);
    TimerCore heir(true);
    dying->SetSetting(AutoName, 0);
    dying->SetProjectName("Song");
    ASSERT_TRUE(testing::CreateTeamFileAndWait(*dying, folder + "/Band.korvane"));
    dying->LinkAlbumFile(folder + "/Album.xlsx", true);
    heir.SetSetting(AutoName, 0);
    heir.SetSetting(Running, 1);
    SetActive(*dying, true);
    SetActive(heir, true);
    ASSERT_TRUE(IsPrimary(*dying));

    {
        auto holder = std::make_unique<FolderLockHolder>(std::vector<std::string>{folder, folder + "/.Band.korvane.lock"});
        // A new title goes to the table at once, which now waits for the
        // folder.
        SetSongTitle(*dying, "Renamed");
        bool underWay = false;
        // The writer steps about once a second; a loaded machine may take
        // several.
        for (int i = 0; i < 2000 && !underWay; ++i) {
            underWay = AlbumWriteUnderWay(*dying);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(underWay);

        std::atomic<bool> destroyed{false};
        std::thread destruction([&] {
            dying.reset();
            destroyed = true;
        });
        bool handedOn = false;
        for (int i = 0; i < 4000 && !handedOn; ++i) {
            handedOn = IsPrimary(heir);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const bool stillWaiting = !destroyed;
        heir.Tick();
        EXPECT_TRUE(handedOn);
        EXPECT_TRUE(stillWaiting);
        EXPECT_EQ(heir.counterState, 2);
        holder.reset();
        destruction.join();
    }
    SetActive(heir, false);
    std::system(("rm -rf '" + folder + "'").c_str());
}

TEST_F(InstanceRegistryTest, ActivityStampsFollowPlayingAndTheStrictThreshold)
{
    struct Case {
        bool playing;
        double peak;
        bool transport;
        bool audio;
    };
    const Case cases[] = {
        {false, 0.0003, false, false}, {false, 0.00031, false, true}, {true, 0, true, false},
        {true, 1, true, true},         {false, NAN, false, false},    {false, INFINITY, false, true},
    };
    for (const Case& c : cases) {
        Registry().lastTransportUs = -1;
        Registry().lastAudioUs = -1;
        RecordActivity(c.playing, c.peak);
        const std::int64_t transport = Registry().lastTransportUs;
        const std::int64_t audio = Registry().lastAudioUs;
        EXPECT_EQ(transport != -1, c.transport) << c.playing << " " << c.peak;
        EXPECT_EQ(audio != -1, c.audio) << c.playing << " " << c.peak;
        if (c.transport && c.audio) {
            EXPECT_EQ(transport, audio);
        }
    }
}

// Activation, ticks, audio blocks and destruction from many threads at once:
// run under ThreadSanitizer this proves the locking.
TEST(InstanceRegistryThreadTest, ConcurrentActivationTicksAndAudioStayConsistent)
{
    constexpr int Instances = 6;
    std::vector<std::unique_ptr<TimerCore>> cores;
    for (int i = 0; i < Instances; ++i) {
        cores.push_back(std::make_unique<TimerCore>(true));
        cores.back()->SetSetting(AutoName, 0);
        cores.back()->SetSetting(Running, 1);
    }
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < Instances; ++i) {
        threads.emplace_back([&, i] {
            for (int n = 0; n < 300; ++n) {
                SetActive(*cores[i], n % 3 != 0);
                cores[i]->Tick();
            }
        });
    }
    threads.emplace_back([&] {
        while (!stop)
            RecordActivity(true, 0.5);
    });
    for (int i = 0; i < Instances; ++i)
        threads[i].join();
    stop = true;
    threads.back().join();

    int primaries = 0;
    for (auto& core : cores)
        primaries += IsPrimary(*core) ? 1 : 0;
    EXPECT_LE(primaries, 1);
    // Time comes only from primaries, and every entry is in one log only.
    for (auto& core : cores) {
        for (const WorkLogEntry& entry : core->workLog.entries)
            EXPECT_EQ(entry.id.substr(0, 8), core->workLog.instanceId);
    }
    cores.clear();
    EXPECT_TRUE(Registry().activeCores.empty());
}

}  // namespace
}  // namespace korvane
