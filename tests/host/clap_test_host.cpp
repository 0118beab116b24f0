/*
 * Implements the test host: ClapModule loads a .clap file and gets its plug-in factory, TestHost
 * answers the plug-in's calls to the host, and PluginInstance takes one plug-in through init,
 * activate, process, deactivate and destroy. Each Process call builds the CLAP process, buffer and
 * event structures on the stack from a StereoBlock and a vector of TestEvent, so nothing outlives
 * the call. Timers are only recorded in the TestHost's map; callers fire them through the
 * plug-in's timer extension. State moves through streams that pass at most `chunk` bytes per call.
 */
#include "clap_test_host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace korvane::testhost {

ClapModule::ClapModule(const std::string& path) {
    // RTLD_NOW binds every symbol at load, so an unresolved one fails here rather than in the
    // middle of a test.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        throw std::runtime_error(std::string("dlopen: ") + dlerror());
    entry = static_cast<const clap_plugin_entry_t*>(dlsym(handle, "clap_entry"));
    // The null check comes first, so init is never called through a missing entry.
    if (entry == nullptr || !entry->init(path.c_str()))
        throw std::runtime_error("clap_entry missing or its init failed");
    factory = static_cast<const clap_plugin_factory_t*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
    if (factory == nullptr)
        throw std::runtime_error("no plug-in factory");
}

ClapModule::~ClapModule() {
    // deinit must run before dlclose, because the entry's code lives in the module being unloaded.
    entry->deinit();
    dlclose(handle);
}

namespace {

// Every GUI request of the plug-in is accepted and does nothing.
const clap_host_gui_t kHostGui = {
    [](const clap_host_t*) {},
    [](const clap_host_t*, uint32_t, uint32_t) { return true; },
    [](const clap_host_t*) { return true; },
    [](const clap_host_t*) { return true; },
    [](const clap_host_t*, bool) {},
};

}  // namespace

TestHost::TestHost()
    : host{CLAP_VERSION, this, "Korvane test host", "Quenlit Audio", "", "1", &TestHost::GetExtension,
           &TestHost::Request, &TestHost::Request, &TestHost::Request} {}

const void* CLAP_ABI TestHost::GetExtension(const clap_host_t*, const char* id) {
    // One table serves every TestHost; the callbacks tell the hosts apart by host->host_data.
    static const clap_host_timer_support_t timerSupport = {&TestHost::RegisterTimer, &TestHost::UnregisterTimer};
    if (std::strcmp(id, CLAP_EXT_GUI) == 0)
        return &kHostGui;
    if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0)
        return &timerSupport;
    return nullptr;
}

bool CLAP_ABI TestHost::RegisterTimer(const clap_host_t* host, uint32_t periodMs, clap_id* id) {
    auto* self = static_cast<TestHost*>(host->host_data);
    *id = self->nextTimer++;
    self->timers[*id] = periodMs;
    return true;
}

bool CLAP_ABI TestHost::UnregisterTimer(const clap_host_t* host, clap_id id) {
    // False for an id that is unknown or already removed.
    return static_cast<TestHost*>(host->host_data)->timers.erase(id) == 1;
}

TestEvent ParamValueEvent(uint16_t spaceId, clap_id paramId, double value) {
    clap_event_param_value_t event{};
    event.header = {sizeof(event), 0, spaceId, CLAP_EVENT_PARAM_VALUE, 0};
    event.param_id = paramId;
    // -1 in note, port, channel and key is the CLAP wildcard, so the value applies to the whole
    // parameter.
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    TestEvent out;
    out.bytes.resize(sizeof(event));
    std::memcpy(out.bytes.data(), &event, sizeof(event));
    return out;
}

TestEvent ZeroEvent(uint16_t spaceId, uint16_t type, uint32_t size) {
    const clap_event_header_t header{size, 0, spaceId, type, 0};
    TestEvent out;
    // Never shorter than the header: ZeroEvent(space, type, 4) gives 16 zero-padded bytes whose
    // header still says 4.
    out.bytes.assign(std::max<size_t>(size, sizeof(header)), 0);
    std::memcpy(out.bytes.data(), &header, sizeof(header));
    return out;
}

StereoBlock::StereoBlock(uint32_t frames, bool inPlace) : frames(frames), inPlace(inPlace) {
    for (int c = 0; c < 2; ++c) {
        // One spare sample so that data() is never null, even for 0 frames.
        in[c].assign(frames + 1, 0.0f);
        out[c].assign(frames + 1, 0.0f);
        inputPointers[c] = in[c].data();
        // In place, both pointer sets point at `in`, and `out` goes unused.
        outputPointers[c] = inPlace ? in[c].data() : out[c].data();
    }
}

PluginInstance::PluginInstance(const ClapModule& module, const char* id) {
    plugin = module.Factory()->create_plugin(module.Factory(), host.Host(), id);
}

PluginInstance::~PluginInstance() { Destroy(); }

bool PluginInstance::Init() { return plugin->init(plugin); }

bool PluginInstance::Activate(uint32_t maxFrames) {
    active = plugin->activate(plugin, 48000.0, 1, maxFrames);
    // active stays true when start_processing fails, so Deactivate still calls deactivate.
    return active && plugin->start_processing(plugin);
}

void PluginInstance::Deactivate() {
    if (active)
        plugin->stop_processing(plugin);
    plugin->deactivate(plugin);
    active = false;
}

void PluginInstance::Destroy() {
    if (plugin == nullptr)
        return;
    if (active)
        Deactivate();
    plugin->destroy(plugin);
    // Null afterwards, so a second Destroy, such as the destructor's, returns at once.
    plugin = nullptr;
}

bool PluginInstance::ShowEditor(const clap_plugin_gui_t* gui, clap_xwnd parent) {
    clap_window_t window{};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = parent;
    return gui->set_parent(plugin, &window) && gui->show(plugin);
}

namespace {

struct EventList {
    const std::vector<TestEvent>* events;
    clap_input_events_t list;
};

uint32_t CLAP_ABI EventCount(const clap_input_events_t* list) {
    return static_cast<uint32_t>(static_cast<const EventList*>(list->ctx)->events->size());
}

const clap_event_header_t* CLAP_ABI EventAt(const clap_input_events_t* list, uint32_t index) {
    const auto* events = static_cast<const EventList*>(list->ctx)->events;
    // An index past the end yields null instead of reading outside the vector.
    return index < events->size() ? (*events)[index].Header() : nullptr;
}

// Output events are accepted and thrown away.
bool CLAP_ABI DropEvent(const clap_output_events_t*, const clap_event_header_t*) { return true; }

}  // namespace

clap_process_status PluginInstance::Process(StereoBlock& block, bool playing, const std::vector<TestEvent>& events) {
    clap_audio_buffer_t input{};
    input.data32 = block.inputPointers;
    input.channel_count = 2;
    clap_audio_buffer_t output{};
    output.data32 = block.outputPointers;
    output.channel_count = 2;

    clap_event_transport_t transport{};
    transport.header = {sizeof(transport), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
    transport.flags = playing ? CLAP_TRANSPORT_IS_PLAYING : 0;

    EventList in{&events, {}};
    // ctx points at the enclosing EventList, which lets EventCount and EventAt reach the vector.
    in.list = {&in, EventCount, EventAt};
    const clap_output_events_t out = {nullptr, DropEvent};

    clap_process_t process{};
    process.steady_time = -1;
    process.frames_count = block.frames;
    process.transport = &transport;
    process.audio_inputs = &input;
    process.audio_outputs = &output;
    process.audio_inputs_count = 1;
    process.audio_outputs_count = 1;
    process.in_events = &in.list;
    process.out_events = &out;
    return plugin->process(plugin, &process);
}

namespace {

struct ChunkedOutput {
    std::string* data;
    size_t chunk;
};

struct ChunkedInput {
    const std::string* data;
    size_t position;
    size_t chunk;
};

int64_t CLAP_ABI WriteChunk(const clap_ostream_t* stream, const void* buffer, uint64_t size) {
    auto* out = static_cast<ChunkedOutput*>(stream->ctx);
    // Caps each write at the chunk and reports the smaller count: chunk 3 and size 10 append 3
    // bytes and return 3, leaving the plug-in to write the rest.
    const size_t count = static_cast<size_t>(std::min<uint64_t>(size, out->chunk));
    out->data->append(static_cast<const char*>(buffer), count);
    return static_cast<int64_t>(count);
}

int64_t CLAP_ABI ReadChunk(const clap_istream_t* stream, void* buffer, uint64_t size) {
    auto* in = static_cast<ChunkedInput*>(stream->ctx);
    const size_t count = static_cast<size_t>(
        std::min<uint64_t>({size, in->chunk, in->data->size() - in->position}));
    std::memcpy(buffer, in->data->data() + in->position, count);
    in->position += count;
    return static_cast<int64_t>(count);
}

}  // namespace

bool PluginInstance::SaveState(std::string& out, size_t chunk) {
    const auto* state = Extension<clap_plugin_state_t>(CLAP_EXT_STATE);
    // Cleared first, so a missing state extension leaves `out` empty.
    out.clear();
    ChunkedOutput sink{&out, chunk};
    const clap_ostream_t stream{&sink, WriteChunk};
    return state != nullptr && state->save(plugin, &stream);
}

bool PluginInstance::LoadState(const std::string& data, size_t chunk) {
    const auto* state = Extension<clap_plugin_state_t>(CLAP_EXT_STATE);
    ChunkedInput source{&data, 0, chunk};
    const clap_istream_t stream{&source, ReadChunk};
    return state != nullptr && state->load(plugin, &stream);
}

}  // namespace korvane::testhost
