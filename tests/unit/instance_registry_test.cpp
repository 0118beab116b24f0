#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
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

// The writer thread of a dying instance may be at work on a large album
// table, which takes a while to finish: the instance leaves the registry
// before it waits for that thread, so that another one counts meanwhile.
TEST(DyingInstanceTest, LeavesTheRegistryBeforeWaitingForItsAlbumWriter)
{
    char pattern[] = "/tmp/korvane-dying-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    auto dying = std::make_unique<TimerCore>(true);
    TimerCore heir(true);
    dying->SetSetting(AutoName, 0);
    dying->SetProjectName("Song");
    heir.SetSetting(AutoName, 0);
    heir.SetSetting(Running, 1);
    SetActive(*dying, true);
    SetActive(heir, true);
    ASSERT_TRUE(IsPrimary(*dying));

    // The writer stays in the middle of a NEW until the heir has taken over;
    // were that to wait for the writer, it would wait out the deadline.
    std::atomic<bool> held{false};
    std::atomic<bool> handedOnWhileHeld{false};
    dying->albumLink.writer->reached = [&](AlbumLinkPoint point) {
        if (point != AlbumLinkPoint::TableRead)
            return;
        held = true;
        handedOnWhileHeld = testing::WaitFor([&] { return IsPrimary(heir); }, std::chrono::seconds(30));
    };
    dying->LinkAlbumFile(folder + "/Album.xlsx", true);
    ASSERT_TRUE(testing::WaitFor([&] { return held.load(); }, std::chrono::seconds(30)));
    dying.reset();
    EXPECT_TRUE(handedOnWhileHeld);
    heir.Tick();
    EXPECT_EQ(heir.counterState, 2);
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
