// The exported lv2_descriptor and lv2ui_descriptor. The framework's are
// compiled under other names (korvane_dpf_lv2_descriptor,
// korvane_dpf_lv2ui_descriptor); the host sees copies of its descriptors
// whose entries cannot let an exception through the C call: an instance whose
// worker thread or random source cannot start, or an editor that cannot be
// built, is refused with null, the LV2 way to say that instantiation failed.
// The state interface is the framework's with a check around each call: a
// save hands the host the whole state text or reports a failure, and a
// restore that did not apply the host's state text whole reports one. Every
// other function is the framework's own, so the handles and the editor's
// instance access are unchanged.

#undef lv2_descriptor
#undef lv2ui_descriptor

#include "lv2/lv2.h"
#include "lv2/state.h"
#include "lv2/ui.h"

#include "no_throw.h"
#include "state_load_record.h"
#include "state_save_record.h"
#include "unowned_plugin.h"

#include <cstring>
#include <string_view>

extern "C" const LV2_Descriptor* korvane_dpf_lv2_descriptor(uint32_t index);
extern "C" const LV2UI_Descriptor* korvane_dpf_lv2ui_descriptor(uint32_t index);

namespace {

const LV2UI_Descriptor* FrameworkUi() {
    return korvane_dpf_lv2ui_descriptor(0);
}

LV2UI_Handle InstantiateUi(const LV2UI_Descriptor*, const char* uri, const char* bundlePath,
                           LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                           const LV2_Feature* const* features) {
    return korvane::NoThrow(LV2UI_Handle{nullptr}, [&] {
        return FrameworkUi()->instantiate(FrameworkUi(), uri, bundlePath, write, controller, widget, features);
    });
}

LV2UI_Descriptor AdaptedUi() {
    LV2UI_Descriptor descriptor = *FrameworkUi();
    descriptor.instantiate = InstantiateUi;
    return descriptor;
}

const LV2_Descriptor* Framework() {
    return korvane_dpf_lv2_descriptor(0);
}

LV2_Handle Instantiate(const LV2_Descriptor*, double sampleRate, const char* bundlePath,
                       const LV2_Feature* const* features) {
    return korvane::NoThrow(LV2_Handle{nullptr}, [&] {
        return korvane::MakeInstance(
            [&] { return Framework()->instantiate(Framework(), sampleRate, bundlePath, features); });
    });
}

void Activate(LV2_Handle instance) {
    korvane::NoThrow([&] { Framework()->activate(instance); });
}

void Deactivate(LV2_Handle instance) {
    korvane::NoThrow([&] { Framework()->deactivate(instance); });
}

// The audio thread's entry, which may not take the memory reserve again.
void Run(LV2_Handle instance, uint32_t frames) {
    try {
        Framework()->run(instance, frames);
    } catch (...) {
    }
}

// State

const LV2_State_Interface* FrameworkState() {
    return static_cast<const LV2_State_Interface*>(Framework()->extension_data(LV2_STATE__interface));
}

// Stands between the framework's save and the host's store. The framework
// stores whatever its own copies kept of the plug-in's state text, an empty
// one too, and reports success; only a whole text reaches the host.
struct CheckedStore {
    LV2_State_Store_Function store;
    LV2_State_Handle handle;
    bool stored = false;
    bool refused = false;

    static LV2_State_Status Store(LV2_State_Handle self, uint32_t key, const void* value, size_t size, uint32_t type,
                                  uint32_t flags) {
        auto* checked = static_cast<CheckedStore*>(self);
        // The framework's value ends with its NUL.
        const std::string_view text(static_cast<const char*>(value), size > 0 ? size - 1 : 0);
        LV2_State_Status status = LV2_STATE_ERR_UNKNOWN;
        if (korvane::HoldsWholeState(text))
            status = checked->store(checked->handle, key, value, size, type, flags);
        checked->stored = checked->stored || status == LV2_STATE_SUCCESS;
        checked->refused = checked->refused || status != LV2_STATE_SUCCESS;
        return status;
    }
};

LV2_State_Status Save(LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t flags,
                      const LV2_Feature* const* features) {
    return korvane::NoThrow(LV2_STATE_ERR_UNKNOWN, [&] {
        CheckedStore checked{store, handle};
        korvane::ForgetStateSave();
        const LV2_State_Status result = FrameworkState()->save(instance, CheckedStore::Store, &checked, flags, features);
        if (result != LV2_STATE_SUCCESS)
            return result;
        return checked.stored && !checked.refused ? LV2_STATE_SUCCESS : LV2_STATE_ERR_UNKNOWN;
    });
}

// Stands between the framework's restore and the host's retrieve: the value
// the host hands over is the one the plug-in must apply.
struct NotedRetrieve {
    LV2_State_Retrieve_Function retrieve;
    LV2_State_Handle handle;
    korvane::ExpectedStateLoad& expected;

    static const void* Retrieve(LV2_State_Handle self, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) {
        auto* noted = static_cast<NotedRetrieve*>(self);
        const void* value = noted->retrieve(noted->handle, key, size, type, flags);
        if (value != nullptr && *size > 0)
            noted->expected.Expect(std::string_view(static_cast<const char*>(value),
                                                    strnlen(static_cast<const char*>(value), *size)));
        return value;
    }
};

LV2_State_Status Restore(LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                         uint32_t flags, const LV2_Feature* const* features) {
    return korvane::NoThrow(LV2_STATE_ERR_UNKNOWN, [&] {
        korvane::ExpectedStateLoad expected{std::string_view()};
        NotedRetrieve noted{retrieve, handle, expected};
        const LV2_State_Status result =
            FrameworkState()->restore(instance, NotedRetrieve::Retrieve, &noted, flags, features);
        return result == LV2_STATE_SUCCESS && !expected.Whole() ? LV2_STATE_ERR_UNKNOWN : result;
    });
}

const void* ExtensionData(const char* uri) {
    static const LV2_State_Interface state = {Save, Restore};
    if (std::strcmp(uri, LV2_STATE__interface) == 0)
        return FrameworkState() != nullptr ? &state : nullptr;
    return Framework()->extension_data(uri);
}

LV2_Descriptor Adapted() {
    LV2_Descriptor descriptor = *Framework();
    descriptor.instantiate = Instantiate;
    descriptor.activate = Activate;
    descriptor.deactivate = Deactivate;
    descriptor.run = Run;
    descriptor.extension_data = ExtensionData;
    return descriptor;
}

}  // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    static const LV2_Descriptor descriptor = Adapted();
    return index == 0 ? &descriptor : nullptr;
}

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    static const LV2UI_Descriptor descriptor = AdaptedUi();
    return index == 0 ? &descriptor : nullptr;
}
