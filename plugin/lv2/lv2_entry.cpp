// The exported lv2_descriptor and lv2ui_descriptor. The framework's are
// compiled under other names (korvane_dpf_lv2_descriptor,
// korvane_dpf_lv2ui_descriptor); the host sees copies of its descriptors whose
// instantiate cannot let an exception through the C call: an instance whose
// worker thread or random source cannot start, or an editor that cannot be
// built, is refused with null, the LV2 way to say that instantiation failed.
// Every other function is the framework's own, so the handles and the
// editor's instance access are unchanged.

#undef lv2_descriptor
#undef lv2ui_descriptor

#include "lv2/lv2.h"
#include "lv2/ui.h"

#include "no_throw.h"
#include "unowned_plugin.h"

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

LV2_Descriptor Adapted() {
    LV2_Descriptor descriptor = *Framework();
    descriptor.instantiate = Instantiate;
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
