#pragma once

// What a host gives the LV2 deliverable when it makes an instance: a URID
// map and unmap (every URI gets the next number), the largest block length
// the framework asks for, and a worker that takes every job and does none.

#include "lv2/atom.h"
#include "lv2/buf-size.h"
#include "lv2/lv2.h"
#include "lv2/options.h"
#include "lv2/urid.h"
#include "lv2/worker.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace korvane::testhost {

class Lv2HostFeatures {
public:
    Lv2HostFeatures() {
        options[0] = {LV2_OPTIONS_INSTANCE, 0, Id(LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t), Id(LV2_ATOM__Int),
                      &blockLength};
    }
    Lv2HostFeatures(const Lv2HostFeatures&) = delete;
    Lv2HostFeatures& operator=(const Lv2HostFeatures&) = delete;

    LV2_URID Id(const char* uri) { return map.map(map.handle, uri); }
    const LV2_Feature* const* Features() const { return features; }

    LV2_URID_Map map{this, Map};
    LV2_URID_Unmap unmap{this, Unmap};

private:
    static LV2_URID Map(LV2_URID_Map_Handle handle, const char* uri) {
        auto& self = *static_cast<Lv2HostFeatures*>(handle);
        const auto [found, added] = self.ids.emplace(uri, static_cast<LV2_URID>(self.ids.size() + 1));
        if (added)
            self.uris.push_back(found->first);
        return found->second;
    }
    static const char* Unmap(LV2_URID_Unmap_Handle handle, LV2_URID id) {
        auto& self = *static_cast<Lv2HostFeatures*>(handle);
        return id >= 1 && id <= self.uris.size() ? self.uris[id - 1].c_str() : nullptr;
    }
    static LV2_Worker_Status ScheduleWork(LV2_Worker_Schedule_Handle, uint32_t, const void*) {
        return LV2_WORKER_SUCCESS;
    }

    std::map<std::string, LV2_URID> ids;
    std::vector<std::string> uris;
    int32_t blockLength = 512;
    LV2_Options_Option options[2] = {};
    LV2_Worker_Schedule worker{nullptr, ScheduleWork};
    const LV2_Feature optionsFeature{LV2_OPTIONS__options, options};
    const LV2_Feature mapFeature{LV2_URID__map, &map};
    const LV2_Feature workerFeature{LV2_WORKER__schedule, &worker};
    const LV2_Feature* features[4] = {&optionsFeature, &mapFeature, &workerFeature, nullptr};
};

}  // namespace korvane::testhost
