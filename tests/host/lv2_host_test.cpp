// Loads the built LV2 deliverable through its lv2_descriptor like a host
// does, with the features the framework asks for.

#include "address_space.h"

#include "lv2/atom.h"
#include "lv2/buf-size.h"
#include "lv2/lv2.h"
#include "lv2/options.h"
#include "lv2/urid.h"
#include "lv2/worker.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <map>
#include <string>

namespace korvane::testhost {
namespace {

// The host's URID map: every URI gets the next number.
class UridMap {
public:
    UridMap() : map{this, Map} {}
    LV2_URID_Map map;

private:
    static LV2_URID Map(LV2_URID_Map_Handle handle, const char* uri) {
        auto& ids = static_cast<UridMap*>(handle)->ids;
        const auto found = ids.find(uri);
        if (found != ids.end())
            return found->second;
        const LV2_URID id = static_cast<LV2_URID>(ids.size() + 1);
        ids.emplace(uri, id);
        return id;
    }
    std::map<std::string, LV2_URID> ids;
};

LV2_Worker_Status ScheduleWork(LV2_Worker_Schedule_Handle, uint32_t, const void*) {
    return LV2_WORKER_SUCCESS;
}

class Lv2HostTest : public ::testing::Test {
protected:
    Lv2HostTest() {
        library = dlopen(KORVANE_LV2_FILE, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return;
        using DescriptorFunction = const LV2_Descriptor* (*)(uint32_t);
        const auto entry = reinterpret_cast<DescriptorFunction>(dlsym(library, "lv2_descriptor"));
        descriptor = entry != nullptr ? entry(0) : nullptr;
        blockLength = 512;
        options[0] = {LV2_OPTIONS_INSTANCE, 0, uridMap.map.map(uridMap.map.handle, LV2_BUF_SIZE__maxBlockLength),
                      sizeof(int32_t), uridMap.map.map(uridMap.map.handle, LV2_ATOM__Int), &blockLength};
        options[1] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
    }
    ~Lv2HostTest() override {
        if (library != nullptr)
            dlclose(library);
    }

    LV2_Handle Instantiate() {
        return descriptor->instantiate(descriptor, 48000.0, "", features);
    }

    void* library = nullptr;
    const LV2_Descriptor* descriptor = nullptr;
    UridMap uridMap;
    int32_t blockLength = 0;
    LV2_Options_Option options[2] = {};
    LV2_Worker_Schedule worker{nullptr, ScheduleWork};
    const LV2_Feature optionsFeature{LV2_OPTIONS__options, options};
    const LV2_Feature mapFeature{LV2_URID__map, &uridMap.map};
    const LV2_Feature workerFeature{LV2_WORKER__schedule, &worker};
    const LV2_Feature* features[4] = {&optionsFeature, &mapFeature, &workerFeature, nullptr};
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
