#pragma once

// A small CLAP host for the project's tests: loads a .clap file through its
// clap_entry, creates instances, feeds them audio and events, and moves their
// state through host streams of any chunk size.

#include "framework_state_frame.h"

#include "clap/entry.h"
#include "clap/ext/audio-ports.h"
#include "clap/ext/gui.h"
#include "clap/ext/state.h"
#include "clap/ext/timer-support.h"
#include "clap/plugin-factory.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace korvane::testhost {

// The loaded module; init on construction, deinit and unload on destruction.
class ClapModule {
public:
    explicit ClapModule(const std::string& path);
    ~ClapModule();
    ClapModule(const ClapModule&) = delete;
    ClapModule& operator=(const ClapModule&) = delete;

    const clap_plugin_factory_t* Factory() const { return factory; }

private:
    void* handle = nullptr;
    const clap_plugin_entry_t* entry = nullptr;
    const clap_plugin_factory_t* factory = nullptr;
};

// The host side that one instance sees. It registers the timers the plug-in
// asks for; the editor host calls them.
class TestHost {
public:
    TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    const clap_host_t* Host() const { return &host; }
    const std::map<clap_id, uint32_t>& Timers() const { return timers; }

private:
    static const void* CLAP_ABI GetExtension(const clap_host_t* host, const char* id);
    static void CLAP_ABI Request(const clap_host_t*) {}
    static bool CLAP_ABI RegisterTimer(const clap_host_t* host, uint32_t periodMs, clap_id* id);
    static bool CLAP_ABI UnregisterTimer(const clap_host_t* host, clap_id id);

    clap_host_t host;
    std::map<clap_id, uint32_t> timers;
    clap_id nextTimer = 1;
};

// One event with a header and a body, as the host list hands it out.
struct TestEvent {
    std::vector<unsigned char> bytes;
    const clap_event_header_t* Header() const {
        return reinterpret_cast<const clap_event_header_t*>(bytes.data());
    }
};

TestEvent ParamValueEvent(uint16_t spaceId, clap_id paramId, double value);
// An event of the given type and size whose body is all zero.
TestEvent ZeroEvent(uint16_t spaceId, uint16_t type, uint32_t size);

// Stereo audio for one block: input and output channels, either separate
// buffers or the same ones (in place).
struct StereoBlock {
    StereoBlock(uint32_t frames, bool inPlace);
    uint32_t frames;
    bool inPlace;
    std::vector<float> in[2];
    std::vector<float> out[2];
    float* inputPointers[2];
    float* outputPointers[2];
};

class PluginInstance {
public:
    // Null plugin() when the factory refuses the id.
    PluginInstance(const ClapModule& module, const char* id);
    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    const clap_plugin_t* Plugin() const { return plugin; }
    TestHost& Host() { return host; }

    bool Init();
    bool Activate(uint32_t maxFrames = 4096);
    void Deactivate();
    // Destroys now; the destructor then has nothing left to do.
    void Destroy();

    // Puts the editor that `gui` has created into the host's X window
    // `parent` and shows it, as a host does; false when either step fails.
    bool ShowEditor(const clap_plugin_gui_t* gui, clap_xwnd parent);

    clap_process_status Process(StereoBlock& block, bool playing = false,
                                const std::vector<TestEvent>& events = {});

    // The state through a host stream that moves at most `chunk` bytes per
    // call; false when the plug-in reports a failure.
    bool SaveState(std::string& out, size_t chunk = SIZE_MAX);
    bool LoadState(const std::string& data, size_t chunk = SIZE_MAX);

    template <typename T>
    const T* Extension(const char* id) const {
        return static_cast<const T*>(plugin->get_extension(plugin, id));
    }

private:
    TestHost host;
    const clap_plugin_t* plugin = nullptr;
    bool active = false;
};

}  // namespace korvane::testhost
