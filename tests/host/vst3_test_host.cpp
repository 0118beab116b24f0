#include "vst3_test_host.h"

#include <dlfcn.h>

#include <cstring>

namespace korvane::testhost {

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
    const char text[] = "Korvane test host";
    for (std::size_t i = 0; i < sizeof(text); ++i)
        name[i] = static_cast<int16_t>(text[i]);
    return V3_OK;
}

v3_result V3_API HostApplication::CreateInstance(void*, v3_tuid, v3_tuid, void** object)
{
    *object = nullptr;
    return V3_NOT_IMPLEMENTED;
}

Vst3Module::Vst3Module(const char* path)
{
    library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return;
    const auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(library, "ModuleEntry"));
    const auto getFactory = reinterpret_cast<const void* (*)()>(dlsym(library, "GetPluginFactory"));
    if (entry == nullptr || getFactory == nullptr || !entry(library))
        return;
    factory = static_cast<v3_plugin_factory**>(const_cast<void*>(getFactory()));
}

Vst3Module::~Vst3Module()
{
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
    if (controller == nullptr)
        v3_cpp_obj_query_interface(component, v3_edit_controller_iid, &controller);
    return controller;
}

void Component::Release()
{
    if (controller != nullptr)
        v3_cpp_obj_unref(controller);
    if (component != nullptr)
        v3_cpp_obj_unref(component);
    controller = nullptr;
    component = nullptr;
}

}  // namespace korvane::testhost
