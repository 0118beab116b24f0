// Drives the built korvane.vst3 through its GetPluginFactory like a host does.

#include "address_space.h"
#include "failing_allocations.h"
#include "framework_state_frame.h"
#include "large_project.h"
#include "load_sweep.h"
#include "state_byte_cases.h"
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

    static std::string StateValue(Component& component)
    {
        std::string data;
        EXPECT_EQ(component.SaveState(data), V3_OK);
        return ParseFrameworkState(data)["korvane"];
    }

    // Code of the loaded module, for FailingAllocation.
    static const void* InModule()
    {
        return reinterpret_cast<const void*>(v3_cpp_obj(module->Factory())->get_class_info);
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

TEST_F(Vst3HostTest, Bytes0xFEAnd0xFFInAnyTextLoseNothingOnReload)
{
    ASSERT_NE(module->Factory(), nullptr);
    Component source(*module);
    ASSERT_EQ(source.Initialize(host), V3_OK);
    const std::string initial = StateValue(source);
    ASSERT_EQ(initial.rfind("KORVANE-STATE=", 0), 0u) << initial;
    for (const StateByteCase& c : StateByteCases()) {
        SCOPED_TRACE(c.key);
        ASSERT_EQ(source.LoadState(MakeFrameworkState("korvane", WithByteCase(initial, c))), V3_OK);
        std::string saved;
        ASSERT_EQ(source.SaveState(saved), V3_OK);
        const std::string written = ParseFrameworkState(saved)["korvane"];
        EXPECT_NE(written.find("\n" + std::string(c.key) + "=" + c.value + "\n"), std::string::npos) << written;
        EXPECT_EQ(written.substr(written.find("\nalbum=")), kAlbumLine);

        Component target(*module);
        ASSERT_EQ(target.Initialize(host), V3_OK);
        ASSERT_EQ(target.LoadState(saved), V3_OK);
        EXPECT_EQ(StateValue(target), written);
        EXPECT_EQ(target.Terminate(), V3_OK);
    }
    EXPECT_EQ(source.Terminate(), V3_OK);
}

// One allocation of the plug-in's fails, each in turn, while a component is
// made, initialized, saved and played, activated by the host or, as the
// framework does when the host has not, in the first block: every call
// answers an error or does its work, and none lets an exception into the
// host, which would end it.
TEST_F(Vst3HostTest, EachFailedAllocationIsAFailureTheHostHears)
{
    ASSERT_NE(module->Factory(), nullptr);
    size_t nth = 1;
    for (bool failed = true; failed; ++nth) {
        SCOPED_TRACE(testing::Message() << "allocation " << nth);
        std::string data;
        v3_result saved = V3_INTERNAL_ERR;
        bool initialized = false;
        {
            const FailingAllocation failing(InModule(), nth);
            Component component(*module);
            initialized = component.Get() != nullptr && component.Initialize(host) == V3_OK;
            if (initialized) {
                saved = component.SaveState(data);
                component.Play(true);
                component.Play(false);
                component.Terminate();
            }
            failed = failing.Failed();
        }
        if (saved == V3_OK) {
            EXPECT_EQ(ParseFrameworkState(data)["korvane"].substr(0, 14), "KORVANE-STATE=");
        }
        EXPECT_EQ(host.References(), 0);
        ASSERT_LT(nth, 5000u);
    }
    EXPECT_GT(nth, 10u);
}

TEST_F(Vst3HostTest, EachFailedAllocationInALoadKeepsTheProjectOrLoadsItWhole)
{
    ASSERT_NE(module->Factory(), nullptr);
    Component component(*module);
    ASSERT_EQ(component.Initialize(host), V3_OK);
    ASSERT_EQ(component.LoadState(MakeFrameworkState("korvane", StateValue(component))), V3_OK);
    const std::string before = StateValue(component);
    const std::string frame = MakeFrameworkState("korvane", OtherProject(before));
    std::string whole;
    {
        Component reference(*module);
        ASSERT_EQ(reference.Initialize(host), V3_OK);
        ASSERT_EQ(reference.LoadState(frame), V3_OK);
        whole = StateValue(reference);
        EXPECT_EQ(reference.Terminate(), V3_OK);
    }
    ExpectEachFailedLoadKeepsTheProjectOrLoadsItWhole(
        InModule(), before, whole, [&] { return component.LoadState(frame) == V3_OK; },
        [&] { return StateValue(component); },
        [&] { EXPECT_EQ(component.LoadState(MakeFrameworkState("korvane", before)), V3_OK); });
    EXPECT_EQ(component.Terminate(), V3_OK);
}

// A project loaded from the host and saved while memory runs short: each
// save either holds every entry or tells the host that it failed.
TEST_F(Vst3HostTest, LoadedProjectSavedUnderMemoryPressureKeepsEveryEntryOrFails)
{
    ASSERT_NE(module->Factory(), nullptr);
    Component component(*module);
    ASSERT_EQ(component.Initialize(host), V3_OK);
    ASSERT_EQ(component.LoadState(MakeFrameworkState("korvane", WithLargeLog(StateValue(component)))), V3_OK);
    // Saves that went through although an allocation failed: the restored
    // text stood in for the one that could not be built.
    int recovered = 0;
    size_t nth = 1;
    for (bool failed = true; failed; ++nth) {
        SCOPED_TRACE(testing::Message() << "allocation " << nth);
        std::string data;
        v3_result saved = V3_OK;
        {
            const FailingAllocation failing(InModule(), nth);
            saved = component.SaveState(data);
            failed = failing.Failed();
        }
        recovered += saved == V3_OK && failed;
        if (saved == V3_OK) {
            EXPECT_EQ(LargeLogEntries(ParseFrameworkState(data)["korvane"]), kLargeProjectEntries);
        }
        ASSERT_LT(nth, 5000u);
    }
    EXPECT_GT(recovered, 0);
    EXPECT_EQ(LargeLogEntries(StateValue(component)), kLargeProjectEntries);
    EXPECT_EQ(component.Terminate(), V3_OK);
}

}  // namespace
}  // namespace korvane::testhost
