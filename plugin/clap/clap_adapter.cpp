// The exported clap_entry. It hands the host DPF's CLAP wrapper, compiled
// under the name korvane_dpf_clap_entry, with what hosts rely on and the
// framework misses: no exception crosses an entry, the descriptor carries
// the version, a plug-in id that is not ours is refused, a largest block of
// one frame raises no complaint, a state load applies the state text whole or
// reports a failure, the state survives host streams that move a few bytes per call and a stream
// that holds no framed state is refused, input events the framework cannot
// handle never reach it, a parameter extension is offered only when there
// are parameters, and the stereo ports say that they are stereo.
//
// The host sees an AdaptedPlugin whose clap_plugin_t is a copy of the
// framework's, with the same plugin_data, so every framework function and
// extension works on it unchanged; only the descriptor, destroy, the
// processing entries, get_extension and the state, parameter-flush and
// audio-port extensions and the editor's resize hints and size adjustment are
// replaced.

#include "DistrhoPluginInfo.h"
#include "description_instance.h"
#include "event_filter.h"
#include "guarded_gui.h"
#include "gui_sizes.h"
#include "no_throw.h"
#include "state_load_record.h"
#include "state_save_record.h"
#include "state_streams.h"
#include "unowned_plugin.h"

#include "clap/entry.h"
#include "clap/ext/audio-ports.h"
#include "clap/ext/params.h"
#include "clap/ext/state.h"
#include "clap/plugin-factory.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

extern "C" const clap_plugin_entry_t korvane_dpf_clap_entry;

namespace korvane {
namespace {

struct AdaptedPlugin {
    clap_plugin_t clap;  // first, so a clap_plugin_t* of ours is an AdaptedPlugin*
    const clap_plugin_t* framework;
    const clap_plugin_state_t* frameworkState;
    const clap_plugin_params_t* frameworkParams;
    const clap_plugin_audio_ports_t* frameworkPorts;
    uint32_t parameterCount;
};

AdaptedPlugin* Adapted(const clap_plugin_t* plugin) {
    return reinterpret_cast<AdaptedPlugin*>(const_cast<clap_plugin_t*>(plugin));
}

const clap_plugin_factory_t* FrameworkFactory() {
    return static_cast<const clap_plugin_factory_t*>(korvane_dpf_clap_entry.get_factory(CLAP_PLUGIN_FACTORY_ID));
}

// State

// The framework reports success whatever it wrote; a save without the state
// text, or one whose frame its own copies lost under memory pressure, must
// reach the host as a failure.
bool CLAP_ABI SaveState(const clap_plugin_t* plugin, const clap_ostream_t* stream) {
    return NoThrow(false, [&] {
        MemoryOutputStream memory;
        ForgetStateSave();
        if (!Adapted(plugin)->frameworkState->save(plugin, memory.Stream()) || !FrameHoldsWholeState(memory.Data()))
            return false;
        return WriteWholeStream(stream, memory.Data());
    });
}

// The framework's load applies whatever its reader made of the stream and
// reports success; a stream without a whole frame, or a state text that did
// not reach the plug-in whole, must reach the host as a failure, with the
// instance as it was.
bool CLAP_ABI LoadState(const clap_plugin_t* plugin, const clap_istream_t* stream) {
    return NoThrow(false, [&] {
        std::string data;
        if (!ReadWholeStream(stream, data))
            return false;
        MemoryInputStream memory(data);
        return LoadWholeFrame(data, [&] { return Adapted(plugin)->frameworkState->load(plugin, memory.Stream()); });
    });
}

const clap_plugin_state_t kState = {SaveState, LoadState};

// Parameters: everything but flush goes straight to the framework.

uint32_t CLAP_ABI ParamsCount(const clap_plugin_t* plugin) {
    return Adapted(plugin)->frameworkParams->count(plugin);
}

bool CLAP_ABI ParamsGetInfo(const clap_plugin_t* plugin, uint32_t index, clap_param_info_t* info) {
    return Adapted(plugin)->frameworkParams->get_info(plugin, index, info);
}

bool CLAP_ABI ParamsGetValue(const clap_plugin_t* plugin, clap_id id, double* value) {
    return Adapted(plugin)->frameworkParams->get_value(plugin, id, value);
}

bool CLAP_ABI ParamsValueToText(const clap_plugin_t* plugin, clap_id id, double value, char* text, uint32_t size) {
    return Adapted(plugin)->frameworkParams->value_to_text(plugin, id, value, text, size);
}

bool CLAP_ABI ParamsTextToValue(const clap_plugin_t* plugin, clap_id id, const char* text, double* value) {
    return Adapted(plugin)->frameworkParams->text_to_value(plugin, id, text, value);
}

void CLAP_ABI ParamsFlush(const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out) {
    AdaptedPlugin* self = Adapted(plugin);
    EventFilter events(in, self->parameterCount);
    self->frameworkParams->flush(plugin, events.List(), out);
}

const clap_plugin_params_t kParams = {ParamsCount, ParamsGetInfo, ParamsGetValue,
                                      ParamsValueToText, ParamsTextToValue, ParamsFlush};

// Audio ports. All four ports are in the stereo group, but the framework
// looks the port type up by an offset group id that never matches and so
// reports none.

uint32_t CLAP_ABI PortsCount(const clap_plugin_t* plugin, bool isInput) {
    return Adapted(plugin)->frameworkPorts->count(plugin, isInput);
}

bool CLAP_ABI PortsGet(const clap_plugin_t* plugin, uint32_t index, bool isInput, clap_audio_port_info_t* info) {
    if (!Adapted(plugin)->frameworkPorts->get(plugin, index, isInput, info))
        return false;
    if (info->port_type == nullptr && info->channel_count == 2)
        info->port_type = CLAP_PORT_STEREO;
    return true;
}

const clap_plugin_audio_ports_t kPorts = {PortsCount, PortsGet};

// Plug-in

void CLAP_ABI Destroy(const clap_plugin_t* plugin) {
    AdaptedPlugin* self = Adapted(plugin);
    self->framework->destroy(self->framework);
    delete self;
}

// The framework's entry `member`, guarded; `realTime` for an entry of the
// audio thread.
template <auto member, auto failure, bool realTime = false>
struct GuardedEntry;

template <typename Result, typename... Args, Result (CLAP_ABI* clap_plugin_t::*member)(const clap_plugin_t*, Args...),
          auto failure, bool realTime>
struct GuardedEntry<member, failure, realTime> {
    static Result CLAP_ABI Call(const clap_plugin_t* plugin, Args... args) {
        return GuardedCall<failure, realTime>([&] { return (Adapted(plugin)->framework->*member)(plugin, args...); });
    }
};

// The framework complains in the host's log about a largest block of fewer
// than two frames, though it processes blocks of any size.
bool CLAP_ABI Activate(const clap_plugin_t* plugin, double sampleRate, uint32_t minFrames, uint32_t maxFrames) {
    return NoThrow(false, [&] {
        return Adapted(plugin)->framework->activate(plugin, sampleRate, minFrames, std::max<uint32_t>(maxFrames, 2));
    });
}

clap_process_status CLAP_ABI Process(const clap_plugin_t* plugin, const clap_process_t* process) {
    return NoThrowInRealTime(clap_process_status{CLAP_PROCESS_ERROR}, [&] {
        AdaptedPlugin* self = Adapted(plugin);
        EventFilter events(process->in_events, self->parameterCount);
        clap_process_t filtered = *process;
        filtered.in_events = events.List();
        return self->framework->process(plugin, &filtered);
    });
}

const void* CLAP_ABI GetExtension(const clap_plugin_t* plugin, const char* id) {
    AdaptedPlugin* self = Adapted(plugin);
    if (std::strcmp(id, CLAP_EXT_STATE) == 0)
        return self->frameworkState != nullptr ? &kState : nullptr;
    if (std::strcmp(id, CLAP_EXT_PARAMS) == 0)
        return self->parameterCount != 0 ? &kParams : nullptr;
    if (std::strcmp(id, CLAP_EXT_AUDIO_PORTS) == 0)
        return self->frameworkPorts != nullptr ? &kPorts : nullptr;
    if (std::strcmp(id, CLAP_EXT_GUI) == 0) {
        const clap_plugin_gui_t* gui = FrameworkGui(plugin);
        return gui != nullptr ? GuardedGui(CanvasRatioGui(gui)) : nullptr;
    }
    if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0) {
        const void* timers = self->framework->get_extension(plugin, id);
        return timers != nullptr ? GuardedTimers(static_cast<const clap_plugin_timer_support_t*>(timers)) : nullptr;
    }
    return self->framework->get_extension(plugin, id);
}

// Factory

uint32_t CLAP_ABI GetPluginCount(const clap_plugin_factory_t*) {
    const clap_plugin_factory_t* framework = FrameworkFactory();
    return framework->get_plugin_count(framework);
}

// The framework's descriptor with the version that it leaves empty.
const clap_plugin_descriptor_t* Descriptor() {
    static const clap_plugin_descriptor_t descriptor = [] {
        const clap_plugin_factory_t* framework = FrameworkFactory();
        clap_plugin_descriptor_t copy = *framework->get_plugin_descriptor(framework, 0);
        copy.version = KORVANE_VERSION_TEXT;
        return copy;
    }();
    return &descriptor;
}

const clap_plugin_descriptor_t* CLAP_ABI GetPluginDescriptor(const clap_plugin_factory_t*, uint32_t index) {
    return index == 0 ? Descriptor() : nullptr;
}

// An instance whose worker thread or random source cannot start fails to be
// made; the host is told so with null, never with an exception through its C
// call.
const clap_plugin_t* CreateFrameworkPlugin(const clap_host_t* host, const char* id) {
    return NoThrow(static_cast<const clap_plugin_t*>(nullptr), [&] {
        return MakeInstance([&] {
            const clap_plugin_factory_t* factory = FrameworkFactory();
            return factory->create_plugin(factory, host, id);
        });
    });
}

const clap_plugin_t* CLAP_ABI CreatePlugin(const clap_plugin_factory_t*, const clap_host_t* host, const char* id) {
    if (id == nullptr || std::strcmp(id, DISTRHO_PLUGIN_CLAP_ID) != 0)
        return nullptr;
    const clap_plugin_t* framework = CreateFrameworkPlugin(host, id);
    if (framework == nullptr)
        return nullptr;
    auto* self = new (std::nothrow) AdaptedPlugin{*framework, framework, nullptr, nullptr, nullptr, 0};
    if (self == nullptr) {
        framework->destroy(framework);
        return nullptr;
    }
    self->frameworkState = static_cast<const clap_plugin_state_t*>(framework->get_extension(framework, CLAP_EXT_STATE));
    self->frameworkParams = static_cast<const clap_plugin_params_t*>(framework->get_extension(framework, CLAP_EXT_PARAMS));
    self->frameworkPorts =
        static_cast<const clap_plugin_audio_ports_t*>(framework->get_extension(framework, CLAP_EXT_AUDIO_PORTS));
    self->parameterCount = self->frameworkParams != nullptr ? self->frameworkParams->count(framework) : 0;
    self->clap.desc = Descriptor();
    self->clap.destroy = Destroy;
    self->clap.init = GuardedEntry<&clap_plugin_t::init, false>::Call;
    self->clap.activate = Activate;
    self->clap.deactivate = GuardedEntry<&clap_plugin_t::deactivate, 0>::Call;
    self->clap.start_processing = GuardedEntry<&clap_plugin_t::start_processing, false, true>::Call;
    self->clap.stop_processing = GuardedEntry<&clap_plugin_t::stop_processing, 0, true>::Call;
    self->clap.reset = GuardedEntry<&clap_plugin_t::reset, 0, true>::Call;
    self->clap.process = Process;
    self->clap.on_main_thread = GuardedEntry<&clap_plugin_t::on_main_thread, 0>::Call;
    self->clap.get_extension = GetExtension;
    return &self->clap;
}

const clap_plugin_factory_t kFactory = {GetPluginCount, GetPluginDescriptor, CreatePlugin};

// Entry

bool CLAP_ABI Init(const char* path) {
    return RunModuleEntry([path] { return korvane_dpf_clap_entry.init(path); });
}

void CLAP_ABI Deinit() {
    NoThrow([] { korvane_dpf_clap_entry.deinit(); });
}

const void* CLAP_ABI GetFactory(const char* id) {
    return std::strcmp(id, CLAP_PLUGIN_FACTORY_ID) == 0 ? &kFactory : nullptr;
}

}  // namespace

const clap_plugin_gui_t* FrameworkGui(const clap_plugin_t* plugin) {
    return static_cast<const clap_plugin_gui_t*>(Adapted(plugin)->framework->get_extension(plugin, CLAP_EXT_GUI));
}

}  // namespace korvane

extern "C" CLAP_EXPORT const clap_plugin_entry_t clap_entry = {CLAP_VERSION, korvane::Init, korvane::Deinit,
                                                                korvane::GetFactory};
