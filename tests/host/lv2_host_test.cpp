// Loads the built LV2 deliverable through its lv2_descriptor like a host
// does, with the features the framework asks for.

#include "address_space.h"
#include "failing_allocations.h"
#include "load_sweep.h"
#include "lv2_test_host.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <string>

namespace korvane::testhost {
namespace {

class Lv2HostTest : public ::testing::Test {
protected:
    Lv2HostTest() {
        library = dlopen(KORVANE_LV2_FILE, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return;
        using DescriptorFunction = const LV2_Descriptor* (*)(uint32_t);
        const auto entry = reinterpret_cast<DescriptorFunction>(dlsym(library, "lv2_descriptor"));
        descriptor = entry != nullptr ? entry(0) : nullptr;
    }
    ~Lv2HostTest() override {
        if (library != nullptr)
            dlclose(library);
    }

    LV2_Handle Instantiate() {
        return descriptor->instantiate(descriptor, 48000.0, "", host.Features());
    }

    std::string StateText(LV2_Handle instance) {
        std::string text;
        EXPECT_EQ(SaveStateText(descriptor, instance, host, text), LV2_STATE_SUCCESS);
        return text;
    }

    void* library = nullptr;
    const LV2_Descriptor* descriptor = nullptr;
    Lv2HostFeatures host;
};

// With no room for a thread's stack the worker cannot start: instantiate
// answers null instead of letting an exception into the host, and the next
// instance, with room again, is made as usual.
TEST_F(Lv2HostTest, InstanceWhoseWorkerCannotStartIsRefused) {
    ASSERT_NE(descriptor, nullptr) << dlerror();
    const LV2_Handle running = Instantiate();
    ASSERT_NE(running, nullptr);

    LV2_Handle refused = nullptr;
    {
        const NoRoomForThreads limit;
        ASSERT_TRUE(limit.applied);
        refused = Instantiate();
    }
    EXPECT_EQ(refused, nullptr);
    if (refused != nullptr)
        descriptor->cleanup(refused);

    const LV2_Handle next = Instantiate();
    EXPECT_NE(next, nullptr);
    if (next != nullptr)
        descriptor->cleanup(next);
    descriptor->cleanup(running);
}

// One allocation of the plug-in's fails for good, each in turn, while an
// instance is made, activated and deactivated, and while a new instance,
// never restored nor saved before, is saved: no call lets an exception into
// the host, which would end it, and each save either stores the whole state
// text or reports a failure, never an empty state that the host would keep
// as the project. Failing every call from the module's code reaches the
// framework's strings too, which lose their text when they cannot copy it.
TEST_F(Lv2HostTest, EachFailedAllocationIsAFailureTheHostHears) {
    ASSERT_NE(descriptor, nullptr) << dlerror();
    const LV2_Handle reference = Instantiate();
    ASSERT_NE(reference, nullptr);
    const std::string whole = StateText(reference);
    descriptor->cleanup(reference);
    ASSERT_EQ(whole.rfind("KORVANE-STATE=", 0), 0u) << whole;
    struct Outcome {
        LV2_Handle instance = nullptr;
        LV2_State_Status saved = LV2_STATE_ERR_UNKNOWN;
        std::string text;
    };
    SweepFailingAllocations(
        descriptor,
        [&] {
            Outcome made;
            made.instance = Instantiate();
            if (made.instance != nullptr) {
                descriptor->activate(made.instance);
                descriptor->deactivate(made.instance);
                made.saved = SaveStateText(descriptor, made.instance, host, made.text);
            }
            return made;
        },
        [&](const Outcome& made) {
            if (made.instance == nullptr)
                return false;
            EXPECT_EQ(made.text, made.saved == LV2_STATE_SUCCESS ? whole : "");
            descriptor->cleanup(made.instance);
            return made.saved != LV2_STATE_SUCCESS;
        });
}

TEST_F(Lv2HostTest, EachFailedAllocationInARestoreKeepsTheProjectOrRestoresItWhole) {
    ASSERT_NE(descriptor, nullptr) << dlerror();
    const LV2_Handle instance = Instantiate();
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(RestoreStateText(descriptor, instance, host, StateText(instance)), LV2_STATE_SUCCESS);
    const std::string before = StateText(instance);
    const std::string other = OtherProject(before);
    std::string whole;
    {
        const LV2_Handle reference = Instantiate();
        ASSERT_NE(reference, nullptr);
        EXPECT_EQ(RestoreStateText(descriptor, reference, host, other), LV2_STATE_SUCCESS);
        whole = StateText(reference);
        descriptor->cleanup(reference);
    }
    ExpectEachFailedLoadKeepsTheProjectOrLoadsItWhole(
        descriptor, before, whole,
        [&] { return RestoreStateText(descriptor, instance, host, other) == LV2_STATE_SUCCESS; },
        [&] { return StateText(instance); },
        [&] { EXPECT_EQ(RestoreStateText(descriptor, instance, host, before), LV2_STATE_SUCCESS); });
    descriptor->cleanup(instance);
}

}  // namespace
}  // namespace korvane::testhost
