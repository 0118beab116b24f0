// Loads the built LV2 deliverable through its lv2_descriptor like a host
// does, with the features the framework asks for.

#include "address_space.h"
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

}  // namespace
}  // namespace korvane::testhost
