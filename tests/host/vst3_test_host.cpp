/*
 * Implements the small VST3 host the tests use. Vst3Module opens the plug-in library, runs its
 * ModuleEntry and keeps the factory. Component makes an instance of the factory's audio module
 * class, and the tests drive that instance through the host application and in-memory streams
 * defined here. A module must outlive its components, and Release gives back the controller before
 * the component. The host and stream objects keep a pointer to their function table as their first
 * member, so the object's own address serves as the interface pointer the plug-in calls through.
 */
#include "vst3_test_host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

namespace korvane::testhost {

// Fills the table the plug-in calls through; the reference count starts at one, the host's own.
HostApplication::HostApplication()
{
    table.query_interface = QueryInterface;
    table.ref = Ref;
    table.unref = Unref;
    table.app.get_name = GetName;
    table.app.create_instance = CreateInstance;
}

namespace {

HostApplication* Self(void* self)
{
    return static_cast<HostApplication*>(self);
}

}  // namespace

v3_result V3_API HostApplication::QueryInterface(void* self, const v3_tuid iid, void** object)
{
    // Each successful query hands out this same object and counts a reference, so References()
    // shows what the plug-in has not yet given back.
    if (v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_host_application_iid)) {
        ++Self(self)->references;
        *object = self;
        return V3_OK;
    }
    *object = nullptr;
    return V3_NO_INTERFACE;
}

uint32_t V3_API HostApplication::Ref(void* self)
{
    return static_cast<uint32_t>(++Self(self)->references);
}

uint32_t V3_API HostApplication::Unref(void* self)
{
    return static_cast<uint32_t>(--Self(self)->references);
}

v3_result V3_API HostApplication::GetName(void*, v3_str_128 name)
{
    // The loop copies the terminating zero too, widening each char to a 16-bit unit; the text fits
    // well within 128 units.
    const char text[] = "Korvane test host";
    for (std::size_t i = 0; i < sizeof(text); ++i)
        name[i] = static_cast<int16_t>(text[i]);
    return V3_OK;
}

// The host makes no objects for the plug-in; the out pointer is cleared so that it is never left
// unset.
v3_result V3_API HostApplication::CreateInstance(void*, v3_tuid, v3_tuid, void** object)
{
    *object = nullptr;
    return V3_NOT_IMPLEMENTED;
}

Vst3Module::Vst3Module(const char* path)
{
    // RTLD_NOW resolves every symbol at load, so a missing one fails here; on any failure factory
    // stays null, and Factory() reports that to the tests.
    library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return;
    const auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(library, "ModuleEntry"));
    const auto getFactory = reinterpret_cast<const void* (*)()>(dlsym(library, "GetPluginFactory"));
    if (entry == nullptr || getFactory == nullptr || !entry(library))
        return;
    // The factory is taken only after ModuleEntry has succeeded.
    factory = static_cast<v3_plugin_factory**>(const_cast<void*>(getFactory()));
}

Vst3Module::~Vst3Module()
{
    // The factory is released before ModuleExit and dlclose, while its code is still loaded.
    if (factory != nullptr)
        v3_cpp_obj_unref(factory);
    if (library == nullptr)
        return;
    if (const auto exit = reinterpret_cast<bool (*)()>(dlsym(library, "ModuleExit")))
        exit();
    dlclose(library);
}

bool Vst3Module::ComponentClass(v3_tuid classId) const
{
    if (factory == nullptr)
        return false;
    // The first class whose category matches is taken: with a controller class at index 0 and the
    // component at index 1, index 1's id is copied.
    const int32_t count = v3_cpp_obj(factory)->num_classes(factory);
    for (int32_t index = 0; index < count; ++index) {
        v3_class_info info{};
        if (v3_cpp_obj(factory)->get_class_info(factory, index, &info) == V3_OK &&
            std::strcmp(info.category, "Audio Module Class") == 0) {
            std::memcpy(classId, info.class_id, sizeof(v3_tuid));
            return true;
        }
    }
    return false;
}

Component::Component(const Vst3Module& module)
{
    v3_tuid classId{};
    // Without such a class, or when creation fails, component stays null, which Get() shows.
    if (!module.ComponentClass(classId))
        return;
    v3_plugin_factory** factory = module.Factory();
    void* object = nullptr;
    if (v3_cpp_obj(factory)->create_instance(factory, classId, v3_component_iid, &object) == V3_OK)
        component = static_cast<v3_component**>(object);
}

v3_result Component::Initialize(HostApplication& host)
{
    return v3_cpp_obj_initialize(component, host.Context());
}

v3_result Component::Terminate()
{
    return v3_cpp_obj_terminate(component);
}

v3_edit_controller** Component::Controller()
{
    // Queried once and cached; Release gives this reference back.
    if (controller == nullptr)
        v3_cpp_obj_query_interface(component, v3_edit_controller_iid, &controller);
    return controller;
}

namespace {

struct StreamTable : v3_funknown {
    v3_bstream stream;
};

// A host stream over bytes in memory, as hosts hand one to get_state and
// set_state; every read and write moves as much as asked.
class MemoryStream {
public:
    explicit MemoryStream(std::string& data) : data(data) {}
    v3_bstream** Stream() { return reinterpret_cast<v3_bstream**>(&object); }

private:
    static MemoryStream* Self(void* self) { return static_cast<MemoryStream*>(self); }
    static v3_result V3_API QueryInterface(void* self, const v3_tuid iid, void** object)
    {
        if (v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_bstream_iid)) {
            *object = self;
            return V3_OK;
        }
        *object = nullptr;
        return V3_NO_INTERFACE;
    }
    // Ref serves as both ref and unref: the stream lives on the caller's stack only for one
    // get_state or set_state call.
    static uint32_t V3_API Ref(void*) { return 1; }
    static v3_result V3_API Read(void* self, void* buffer, int32_t size, int32_t* done)
    {
        MemoryStream& stream = *Self(self);
        // Reads are clamped to what is left: with 10 bytes and position 8, a read of 4 gives 2,
        // and a read at the end gives 0 and still V3_OK.
        const std::size_t count = std::min<std::size_t>(size, stream.data.size() - stream.position);
        std::memcpy(buffer, stream.data.data() + stream.position, count);
        stream.position += count;
        if (done != nullptr)
            *done = static_cast<int32_t>(count);
        return V3_OK;
    }
    static v3_result V3_API Write(void* self, void* buffer, int32_t size, int32_t* done)
    {
        // Writes always append at the end; position only moves on reads.
        Self(self)->data.append(static_cast<const char*>(buffer), size);
        if (done != nullptr)
            *done = size;
        return V3_OK;
    }
    // Seeking is refused, so the plug-in has to read in sequence.
    static v3_result V3_API Seek(void*, int64_t, int32_t, int64_t*) { return V3_NOT_IMPLEMENTED; }
    static v3_result V3_API Tell(void* self, int64_t* position)
    {
        *position = static_cast<int64_t>(Self(self)->position);
        return V3_OK;
    }

    // First, so that the object's address is the plug-in's pointer to it.
    StreamTable* object = &table;
    StreamTable table{{QueryInterface, Ref, Ref}, {Read, Write, Seek, Tell}};
    std::string& data;
    std::size_t position = 0;
};

}  // namespace

v3_result Component::SaveState(std::string& out)
{
    out.clear();
    MemoryStream stream(out);
    return v3_cpp_obj(component)->get_state(component, stream.Stream());
}

v3_result Component::LoadState(const std::string& data)
{
    // The stream takes a non-const reference, so the caller's text is copied first.
    std::string copy = data;
    MemoryStream stream(copy);
    return v3_cpp_obj(component)->set_state(component, stream.Stream());
}

v3_result Component::Play(bool activate)
{
    v3_audio_processor** processor = nullptr;
    if (v3_cpp_obj_query_interface(component, v3_audio_processor_iid, &processor) != V3_OK || processor == nullptr)
        return V3_NO_INTERFACE;
    // One block of 64 frames of zeros, stereo in and out, at 48000 Hz.
    constexpr int32_t kFrames = 64;
    float silence[4][kFrames] = {};
    float* inputs[2] = {silence[0], silence[1]};
    float* outputs[2] = {silence[2], silence[3]};
    v3_audio_bus_buffers inputBus{2, 0, {inputs}};
    v3_audio_bus_buffers outputBus{2, 0, {outputs}};
    v3_process_setup setup{V3_REALTIME, V3_SAMPLE_32, kFrames, 48000.0};
    v3_process_data block{V3_REALTIME, V3_SAMPLE_32, kFrames, 1, 1, &inputBus, &outputBus,
                          nullptr, nullptr, nullptr, nullptr, nullptr};
    v3_result result = v3_cpp_obj(processor)->setup_processing(processor, &setup);
    // A step runs only while every earlier step returned V3_OK. If setup_processing fails, neither
    // activation nor process runs, but the stop and deactivate below still do.
    const auto then = [&result](auto step) {
        if (result == V3_OK)
            result = step();
    };
    if (activate)
        then([&] { return v3_cpp_obj(component)->set_active(component, true); });
    then([&] { return v3_cpp_obj(processor)->set_processing(processor, true); });
    then([&] { return v3_cpp_obj(processor)->process(processor, &block); });
    // Stopped and deactivated whatever happened before, as hosts do.
    v3_cpp_obj(processor)->set_processing(processor, false);
    v3_cpp_obj(component)->set_active(component, false);
    // Gives back the reference that the query took.
    v3_cpp_obj_unref(processor);
    return result;
}

void Component::Release()
{
    if (controller != nullptr)
        v3_cpp_obj_unref(controller);
    if (component != nullptr)
        v3_cpp_obj_unref(component);
    // Nulling both pointers makes a later Release, such as the one in the destructor, do nothing.
    controller = nullptr;
    component = nullptr;
}

}  // namespace korvane::testhost
