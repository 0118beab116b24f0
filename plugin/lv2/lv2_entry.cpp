// The exported lv2_descriptor and lv2ui_descriptor. The framework's are
// compiled under other names (korvane_dpf_lv2_descriptor,
// korvane_dpf_lv2ui_descriptor); the host sees copies of its descriptors
// whose entries cannot let an exception through the C call: an instance whose
// worker thread or random source cannot start, or an editor that cannot be
// built, is refused with null, the LV2 way to say that instantiation failed.
// The state interface is the framework's with a check around each call
// (checked_state.h), and its worker lets no exception through either. Every
// other function is the framework's own, so the handles and the editor's
// instance access are unchanged.

#undef lv2_descriptor
#undef lv2ui_descriptor

#include "lv2/lv2.h"
#include "lv2/state.h"
#include "lv2/ui.h"
#include "lv2/worker.h"

#include "checked_state.h"
#include "no_throw.h"
#include "unowned_plugin.h"

#include <cstring>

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
        const LV2_Handle instance = korvane::MakeInstance(
            [&] { return Framework()->instantiate(Framework(), sampleRate, bundlePath, features); });
        if (instance == nullptr)
            return instance;
        // An instance whose state key is unknown could not save.
        const bool noted = korvane::NoThrow(false, [&] { return korvane::NoteStateKey(instance, features); });
        if (!noted) {
            Framework()->cleanup(instance);
            return LV2_Handle{nullptr};
        }
        return instance;
    });
}

void Activate(LV2_Handle instance) {
    korvane::NoThrow([&] { Framework()->activate(instance); });
}

void Deactivate(LV2_Handle instance) {
    korvane::NoThrow([&] { Framework()->deactivate(instance); });
}

void Run(LV2_Handle instance, uint32_t frames) {
    korvane::NoThrowInRealTime([&] { Framework()->run(instance, frames); });
}

void Cleanup(LV2_Handle instance) {
    korvane::ForgetStateKey(instance);
    Framework()->cleanup(instance);
}

// The framework's worker applies state changes that the editor sends.
const LV2_Worker_Interface* frameworkWorker = nullptr;

LV2_Worker_Status Work(LV2_Handle instance, LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle handle,
                       uint32_t size, const void* data) {
    return korvane::NoThrow(LV2_WORKER_ERR_UNKNOWN,
                            [&] { return frameworkWorker->work(instance, respond, handle, size, data); });
}

// Called in run()'s context: no memory reserve is taken again there.
LV2_Worker_Status WorkResponse(LV2_Handle instance, uint32_t size, const void* body) {
    return korvane::NoThrowInRealTime(LV2_WORKER_ERR_UNKNOWN,
                            [&] { return frameworkWorker->work_response(instance, size, body); });
}

const LV2_Worker_Interface* GuardedWorker(const LV2_Worker_Interface* framework) {
    static const LV2_Worker_Interface worker = [framework] {
        frameworkWorker = framework;
        return LV2_Worker_Interface{Work, WorkResponse, framework->end_run};
    }();
    return &worker;
}

const void* ExtensionData(const char* uri) {
    const void* data = Framework()->extension_data(uri);
    if (data != nullptr && std::strcmp(uri, LV2_STATE__interface) == 0)
        return korvane::CheckedStateInterface(static_cast<const LV2_State_Interface*>(data));
    if (data != nullptr && std::strcmp(uri, LV2_WORKER__interface) == 0)
        return GuardedWorker(static_cast<const LV2_Worker_Interface*>(data));
    return data;
}

LV2_Descriptor Adapted() {
    LV2_Descriptor descriptor = *Framework();
    descriptor.instantiate = Instantiate;
    descriptor.activate = Activate;
    descriptor.deactivate = Deactivate;
    descriptor.run = Run;
    descriptor.cleanup = Cleanup;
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
