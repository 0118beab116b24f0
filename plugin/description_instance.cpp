#include "description_instance.h"

#include "DistrhoPlugin.hpp"

#include <cstdint>

START_NAMESPACE_DISTRHO

// The framework's own, set for the next instance it makes.
extern uint32_t d_nextBufferSize;
extern double d_nextSampleRate;
extern bool d_nextPluginIsDummy;
extern bool d_nextCanRequestParameterValueChanges;

END_NAMESPACE_DISTRHO

namespace korvane {

void ForgetDescriptionInstance() {
    DISTRHO::d_nextBufferSize = 0;
    DISTRHO::d_nextSampleRate = 0.0;
    DISTRHO::d_nextPluginIsDummy = false;
    DISTRHO::d_nextCanRequestParameterValueChanges = false;
}

}  // namespace korvane
