// The exported lv2_descriptor. The framework's is compiled under another name
// (korvane_dpf_lv2_descriptor); the host sees a copy of its descriptor whose
// instantiate cannot let an exception through the C call: an instance whose
// worker thread or random source cannot start is refused with null, the LV2
// way to say that instantiation failed. Every other function is the
// framework's own, so the handle and the editor's instance access are
// unchanged.

#undef lv2_descriptor

#include "lv2/lv2.h"

extern "C" const LV2_Descriptor* korvane_dpf_lv2_descriptor(uint32_t index);

namespace {

const LV2_Descriptor* Framework() {
    return korvane_dpf_lv2_descriptor(0);
}

LV2_Handle Instantiate(const LV2_Descriptor*, double sampleRate, const char* bundlePath,
                       const LV2_Feature* const* features) {
    try {
        return Framework()->instantiate(Framework(), sampleRate, bundlePath, features);
    } catch (...) {
        return nullptr;
    }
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
