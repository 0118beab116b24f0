#pragma once

// The project's LV2 test host: what a host gives the LV2 deliverable when it
// makes an instance, and the host's side of the state interface.

#include "lv2/atom.h"
#include "lv2/buf-size.h"
#include "lv2/lv2.h"
#include "lv2/options.h"
#include "lv2/state.h"
#include "lv2/urid.h"
#include "lv2/worker.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace korvane::testhost {

// A URID map and unmap (every URI gets the next number), the largest block
// length the framework asks for, and a worker that takes every job and does
// none.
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

// The URI under which the LV2 deliverable keeps its state text.
inline constexpr const char* kLv2StateKey = "urn:distrho:korvane";

// The instance's save through its state interface; `text` gets the state
// text the instance stored, and stays empty when it stored none.
inline LV2_State_Status SaveStateText(const LV2_Descriptor* descriptor, LV2_Handle instance, Lv2HostFeatures& host,
                                      std::string& text) {
    struct Stored {
        LV2_URID key;
        std::string& text;
        static LV2_State_Status Store(LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t,
                                      uint32_t) {
            auto* self = static_cast<Stored*>(handle);
            if (key == self->key)
                self->text.assign(static_cast<const char*>(value), size > 0 ? size - 1 : 0);
            return LV2_STATE_SUCCESS;
        }
    } stored{host.Id(kLv2StateKey), text};
    text.clear();
    const auto* state = static_cast<const LV2_State_Interface*>(descriptor->extension_data(LV2_STATE__interface));
    return state->save(instance, Stored::Store, &stored, 0, nullptr);
}

// The instance's restore of `text` through its state interface.
inline LV2_State_Status RestoreStateText(const LV2_Descriptor* descriptor, LV2_Handle instance,
                                         Lv2HostFeatures& host, const std::string& text) {
    struct Retrieved {
        LV2_URID key;
        LV2_URID type;
        const std::string& text;
        static const void* Retrieve(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                                    uint32_t* flags) {
            auto* self = static_cast<Retrieved*>(handle);
            if (key != self->key)
                return nullptr;
            *size = self->text.size() + 1;
            *type = self->type;
            *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
            return self->text.c_str();
        }
    } retrieved{host.Id(kLv2StateKey), host.Id(LV2_ATOM__String), text};
    const auto* state = static_cast<const LV2_State_Interface*>(descriptor->extension_data(LV2_STATE__interface));
    return state->restore(instance, Retrieved::Retrieve, &retrieved, 0, nullptr);
}

}  // namespace korvane::testhost
