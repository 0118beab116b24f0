// Drives the built korvane.vst3 through its GetPluginFactory like a host does.

#include "address_space.h"
#include "vst3_test_host.h"

#include <gtest/gtest.h>

namespace korvane::testhost {
namespace {

class Vst3HostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { module = new Vst3Module(KORVANE_VST3_FILE); }
    static void TearDownTestSuite()
    {
        delete module;
        module = nullptr;
    }

    static Vst3Module* module;
    HostApplication host;
};

Vst3Module* Vst3HostTest::module = nullptr;

TEST_F(Vst3HostTest, OrdinaryInstanceInitializesAndTerminates)
{
    ASSERT_NE(module->Factory(), nullptr);
    Component component(*module);
    ASSERT_NE(component.Get(), nullptr);
    EXPECT_EQ(component.Initialize(host), V3_OK);
    EXPECT_NE(component.Controller(), nullptr);
    EXPECT_EQ(component.Terminate(), V3_OK);
    component.Release();
    EXPECT_EQ(host.References(), 0);
}

// With no room for a thread's stack the worker cannot start: initialize
// answers an error instead of letting an exception into the host, gives back
// what it took of the host, and the component is released cleanly whether
// the host terminates it first or not. The next instance, with room again,
// starts as usual.
TEST_F(Vst3HostTest, InstanceWhoseWorkerCannotStartIsRefused)
{
    ASSERT_NE(module->Factory(), nullptr);
    Component running(*module);
    ASSERT_EQ(running.Initialize(host), V3_OK);

    for (const bool terminatedFirst : {false, true}) {
        HostApplication refusedHost;
        Component refused(*module);
        ASSERT_NE(refused.Get(), nullptr);
        v3_result result = V3_OK;
        {
            const NoRoomForThreads limit;
            ASSERT_TRUE(limit.applied);
            result = refused.Initialize(refusedHost);
        }
        EXPECT_EQ(result, V3_INTERNAL_ERR) << "terminated first: " << terminatedFirst;
        if (terminatedFirst) {
            EXPECT_NE(refused.Terminate(), V3_OK);
        }
        refused.Release();
        EXPECT_EQ(refusedHost.References(), 0) << "terminated first: " << terminatedFirst;
    }

    Component next(*module);
    EXPECT_EQ(next.Initialize(host), V3_OK);
    EXPECT_EQ(next.Terminate(), V3_OK);
    EXPECT_EQ(running.Terminate(), V3_OK);
}

}  // namespace
}  // namespace korvane::testhost
