#pragma once

#include "DistrhoUI.hpp"

#include "core/timer_core.h"

START_NAMESPACE_DISTRHO

// The editor of one plug-in instance. It works on the instance's TimerCore
// directly, never through parameters or state messages.
class KorvaneEditor : public UI {
public:
    KorvaneEditor();

protected:
    void onNanoDisplay() override;
    void parameterChanged(uint32_t index, float value) override;
    void stateChanged(const char* key, const char* value) override;

private:
    korvane::TimerCore& core;

    DISTRHO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KorvaneEditor)
};

END_NAMESPACE_DISTRHO
