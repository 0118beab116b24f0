#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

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
