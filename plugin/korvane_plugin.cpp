#include "korvane_plugin.h"

#include "core/instance_registry.h"
#include "core/pass_through.h"
#include "core/state_text.h"
#include "state_load_record.h"
#include "state_save_record.h"
#include "unowned_plugin.h"

#include <chrono>
#include <cstring>
#include <string>

START_NAMESPACE_DISTRHO

using korvane::kStateKey;

KorvanePlugin::KorvanePlugin()
    : Plugin(0, 0, 1),
      core(!isDummyInstance()) {
    // Instances made only to read the description never tick.
    if (isDummyInstance())
        return;
    workerThread = std::thread(&KorvanePlugin::RunWorker, this);
}

KorvanePlugin::~KorvanePlugin() {
    korvane::NotePluginDeleted(this);
    {
        std::lock_guard<std::mutex> lock(workerMutex);
        stopRequested = true;
    }
    workerCondition.notify_all();
    if (workerThread.joinable())
        workerThread.join();
}

const char* KorvanePlugin::getLabel() const { return "QLKorvaneFree"; }

const char* KorvanePlugin::getDescription() const {
    return "Tracks your working time in the DAW (start and stop by hand)";
}

const char* KorvanePlugin::getMaker() const { return "Quenlit Audio"; }

const char* KorvanePlugin::getHomePage() const { return "https://quenlit.audio"; }

const char* KorvanePlugin::getLicense() const { return "Proprietary"; }

uint32_t KorvanePlugin::getVersion() const {
    return d_version(KORVANE_VERSION_MAJOR, KORVANE_VERSION_MINOR, KORVANE_VERSION_MICRO);
}

int64_t KorvanePlugin::getUniqueId() const { return d_cconst('K', 'o', 'r', 'f'); }

void KorvanePlugin::initAudioPort(bool input, uint32_t index, AudioPort& port) {
    port.groupId = kPortGroupStereo;
    Plugin::initAudioPort(input, index, port);
}

void KorvanePlugin::initState(uint32_t index, State& state) {
    if (index != 0)
        return;
    state.key = kStateKey;
    state.defaultValue = "";
    state.hints = kStateIsOnlyForDSP;
}

String KorvanePlugin::getState(const char* key) const {
    if (std::strcmp(key, kStateKey) != 0)
        return String();
    // No exception may reach the host. Should the state text fail (no memory
    // for a large log), the last one written goes out again, which after a
    // restore is the restored text: the project keeps what it had rather
    // than losing its log.
    try {
        // The framework's interface is const, but writing the state text
        // takes the core's mutex.
        std::string text = korvane::WriteStateText(const_cast<korvane::TimerCore&>(core));
        lastStateText.swap(text);
    } catch (...) {
    }
    // The framework's string empties itself when it cannot get the memory
    // for its copy.
    String value(lastStateText.c_str());
    if (lastStateText.empty() || value.length() != lastStateText.size())
        korvane::NoteStateSaveFailure();
    else
        korvane::NoteStateHandedOver(value.length());
    return value;
}

void KorvanePlugin::setState(const char* key, const char* value) {
    if (value == nullptr || std::strcmp(key, kStateKey) != 0 || !korvane::MayApplyState(value) ||
        !korvane::IsStateText(value))
        return;
    // No exception may reach the host. The text is applied whole or not at
    // all, and the text kept for the next save changes only with it: a load
    // that fails leaves the instance as it was.
    try {
        std::string text(value);
        korvane::ReadStateText(core, text);
        lastStateText.swap(text);
        korvane::NoteStateApplied();
    } catch (...) {
    }
}

void KorvanePlugin::activate() { korvane::SetActive(core, true); }

void KorvanePlugin::deactivate() { korvane::SetActive(core, false); }

void KorvanePlugin::run(const float** inputs, float** outputs, uint32_t frames) {
    const double peak = korvane::PassThrough(inputs, outputs, DISTRHO_PLUGIN_NUM_INPUTS, frames);
    korvane::RecordActivity(getTimePosition().playing, peak);
}

void KorvanePlugin::RunWorker() {
    std::unique_lock<std::mutex> lock(workerMutex);
    while (!stopRequested) {
        // The tick takes the core's and the registry's locks; the worker
        // mutex is never held with them.
        lock.unlock();
        core.Tick();
        lock.lock();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        workerCondition.wait_until(lock, deadline, [this] { return stopRequested; });
    }
}

END_NAMESPACE_DISTRHO
