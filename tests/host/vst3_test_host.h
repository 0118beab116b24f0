#pragma once

// The project's own VST3 test host: loads a VST3 module, answers as the
// host application, and makes components from the module's factory.

#include "travesty/audio_processor.h"
#include "travesty/bstream.h"
#include "travesty/component.h"
#include "travesty/edit_controller.h"
#include "travesty/factory.h"
#include "travesty/host.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace korvane::testhost {

// The host application handed to the plug-in's initialize; it counts the
// references the plug-in holds on it.
class HostApplication {
public:
    HostApplication();
    v3_funknown** Context() { return reinterpret_cast<v3_funknown**>(&object); }
    // References beyond the host's own.
    int References() const { return references.load() - 1; }

private:
    static v3_result V3_API QueryInterface(void* self, const v3_tuid iid, void** object);
    static uint32_t V3_API Ref(void* self);
    static uint32_t V3_API Unref(void* self);
    static v3_result V3_API GetName(void* self, v3_str_128 name);
    static v3_result V3_API CreateInstance(void* self, v3_tuid classId, v3_tuid iid, void** object);

    // First, so that the object's address is the plug-in's pointer to it.
    v3_host_application_cpp* object = &table;
    v3_host_application_cpp table{};
    std::atomic<int> references{1};
};

// A loaded module whose entry has run.
class Vst3Module {
public:
    explicit Vst3Module(const char* path);
    ~Vst3Module();
    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    v3_plugin_factory** Factory() const { return factory; }
    // The audio module class, or false when the factory lists none.
    bool ComponentClass(v3_tuid classId) const;

private:
    void* library = nullptr;
    v3_plugin_factory** factory = nullptr;
};

// A component made by the module's factory, released at the end.
class Component {
public:
    explicit Component(const Vst3Module& module);
    ~Component() { Release(); }
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    v3_component** Get() const { return component; }
    v3_result Initialize(HostApplication& host);
    v3_result Terminate();
    // The edit controller the component hands out, or null.
    v3_edit_controller** Controller();
    // The component's state through a host stream in memory.
    v3_result SaveState(std::string& out);
    v3_result LoadState(const std::string& data);
    // What a host does to play: set processing up, activate (unless
    // `activate` is false: the framework then activates in the first
    // block), start processing, process a block of silence, stop and
    // deactivate. The first result that is not V3_OK, or V3_OK.
    v3_result Play(bool activate);
    void Release();

private:
    v3_component** component = nullptr;
    v3_edit_controller** controller = nullptr;
};

}  // namespace korvane::testhost
