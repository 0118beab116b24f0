#pragma once

#include "DistrhoPlugin.hpp"

#include "core/timer_core.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

START_NAMESPACE_DISTRHO

// One plug-in instance in the host: passes the audio through, reports
// activity, and owns the TimerCore together with the worker thread that ticks
// it every 100 ms. The editor reaches `core` through the framework's instance
// pointer.
class KorvanePlugin : public Plugin {
public:
    KorvanePlugin();
    ~KorvanePlugin() override;

    korvane::TimerCore core;

protected:
    const char* getLabel() const override;
    const char* getDescription() const override;
    const char* getMaker() const override;
    const char* getHomePage() const override;
    const char* getLicense() const override;
    uint32_t getVersion() const override;
    int64_t getUniqueId() const override;

    void initAudioPort(bool input, uint32_t index, AudioPort& port) override;
    void initState(uint32_t index, State& state) override;

    String getState(const char* key) const override;
    void setState(const char* key, const char* value) override;

    void activate() override;
    void deactivate() override;
    void run(const float** inputs, float** outputs, uint32_t frames) override;

private:
    void RunWorker();

    // The state text last handed to the host or restored from it; the host's
    // main thread alone saves and restores the state.
    mutable std::string lastStateText;
    std::thread workerThread;
    std::mutex workerMutex;
    std::condition_variable workerCondition;
    bool stopRequested = false;

    DISTRHO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KorvanePlugin)
};

END_NAMESPACE_DISTRHO
