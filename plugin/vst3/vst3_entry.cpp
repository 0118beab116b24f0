// The exported ModuleEntry and GetPluginFactory. The framework's are compiled
// under other names (korvane_dpf_ModuleEntry, korvane_dpf_GetPluginFactory);
// the module entry answers false in place of an exception, and the host gets
// the framework's factory, whose instance creation lets no exception through
// the C call and hands out the framework's component with a few functions of
// ours: initialize answers an internal error when the plug-in cannot start
// (its worker thread or random source) instead of letting the exception into
// the host, the state save answers an error when the saved frame lacks the
// state text, the state load answers one when the state text did not reach
// the plug-in whole, the component's and its audio processor's entries let no
// exception out, and the edit controller that the component hands out makes
// views whose entries let no exception out and whose size check keeps the
// editor's canvas ratio.
//
// The framework's objects carry their function tables inline, so an entry of
// ours replaces the framework's in that object alone, and every other function
// works on the object unchanged.

#undef GetPluginFactory
#undef ModuleEntry

#include "canvas_ratio_view.h"
#include "forwarded_characters_view.h"
#include "guarded_entries.h"
#include "guarded_view.h"
#include "memory_stream.h"
#include "replaced_function.h"

#include "description_instance.h"
#include "memory_reserve.h"
#include "state_load_record.h"
#include "state_save_record.h"
#include "unowned_plugin.h"

#include "travesty/audio_processor.h"
#include "travesty/component.h"
#include "travesty/edit_controller.h"
#include "travesty/factory.h"
#include "travesty/host.h"

#include "DistrhoDefines.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

extern "C" const void* korvane_dpf_GetPluginFactory();
extern "C" bool korvane_dpf_ModuleEntry(void* library);

namespace korvane {
namespace {

using CreateInstanceFunction = decltype(v3_plugin_factory::create_instance);
using InitializeFunction = decltype(v3_plugin_base::initialize);
using QueryInterfaceFunction = decltype(v3_funknown::query_interface);
using CreateViewFunction = decltype(v3_edit_controller::create_view);
using GetStateFunction = decltype(v3_component::get_state);
using SetStateFunction = decltype(v3_component::set_state);
using SetupProcessingFunction = decltype(v3_audio_processor::setup_processing);

ReplacedFunction<CreateInstanceFunction> createInstance;
ReplacedFunction<InitializeFunction> initialize;
ReplacedFunction<QueryInterfaceFunction> queryComponent;
ReplacedFunction<CreateViewFunction> createView;
ReplacedFunction<GetStateFunction> getState;
ReplacedFunction<SetStateFunction> setState;
ReplacedFunction<SetupProcessingFunction> setupProcessing;

template <typename Object>
Object* Inline(void* object)
{
    return *static_cast<Object**>(object);
}

// Editor

v3_plugin_view** V3_API CreateView(void* self, const char* name)
{
    v3_plugin_view** view = nullptr;
    try {
        view = createView.Framework()(self, name);
    } catch (...) {
        return nullptr;
    }
    if (view != nullptr) {
        FitHostSizesToCanvas(view);
        TypeForwardedCharacters(view);
        // Last, so that every entry of ours above is guarded too.
        GuardViewEntries(view);
    }
    return view;
}

// Component

// The host's context as the framework sees it while it initializes: what the
// framework takes from it is remembered, so that a failed initialize gives
// back the references that the framework would have let go at terminate.
struct InitializeContext {
    const v3_funknown* table;  // first, so that &context is a v3_funknown**
    v3_funknown** host;
    // The framework takes the host application alone.
    std::array<v3_funknown**, 4> taken{};
    std::size_t takenCount = 0;

    static v3_result V3_API QueryInterface(void* self, const v3_tuid iid, void** object)
    {
        auto* context = static_cast<InitializeContext*>(self);
        const v3_result result = (*context->host)->query_interface(context->host, iid, object);
        if (result != V3_OK || *object == nullptr)
            return result;
        auto* taken = static_cast<v3_funknown**>(*object);
        if (context->takenCount == context->taken.size()) {
            (*taken)->unref(taken);
            *object = nullptr;
            return V3_NO_INTERFACE;
        }
        context->taken[context->takenCount++] = taken;
        return result;
    }
    static uint32_t V3_API Ref(void* self)
    {
        v3_funknown** host = static_cast<InitializeContext*>(self)->host;
        return (*host)->ref(host);
    }
    static uint32_t V3_API Unref(void* self)
    {
        v3_funknown** host = static_cast<InitializeContext*>(self)->host;
        return (*host)->unref(host);
    }

    void GiveBack()
    {
        for (std::size_t i = 0; i < takenCount; ++i)
            (*taken[i])->unref(taken[i]);
    }
};

const v3_funknown kInitializeContext = {InitializeContext::QueryInterface, InitializeContext::Ref,
                                        InitializeContext::Unref};

v3_result V3_API Initialize(void* self, v3_funknown** host)
{
    InitializeContext context{&kInitializeContext, host};
    try {
        v3_funknown** seen = host != nullptr ? reinterpret_cast<v3_funknown**>(&context) : nullptr;
        return MakeInstance([&] { return initialize.Framework()(self, seen); });
    } catch (...) {
        context.GiveBack();
        return V3_INTERNAL_ERR;
    }
}

// The framework reports success whatever it wrote; a save without the whole
// state text, which its own copies lose under memory pressure, must reach the
// host as a failure. The frame is checked in memory before the host gets it.
v3_result V3_API GetState(void* self, v3_bstream** stream)
{
    return NoThrow(v3_result{V3_INTERNAL_ERR}, [&] {
        MemoryStream memory;
        ForgetStateSave();
        const v3_result result = getState.Framework()(self, memory.Stream());
        if (result != V3_OK)
            return result;
        if (!FrameHoldsWholeState(memory.Data()) || !WriteWholeStream(stream, memory.Data()))
            return v3_result{V3_INTERNAL_ERR};
        return v3_result{V3_OK};
    });
}

// The framework's load applies whatever its reader made of the stream and
// reports success; a stream without a whole frame, or a state text that did
// not reach the plug-in whole, must reach the host as a failure, with the
// instance as it was.
v3_result V3_API SetState(void* self, v3_bstream** stream)
{
    return NoThrow(v3_result{V3_INTERNAL_ERR}, [&] {
        std::string data;
        if (!ReadFramedState(stream, data))
            return v3_result{V3_INTERNAL_ERR};
        MemoryStream memory(std::move(data));
        const bool whole =
            LoadWholeFrame(memory.Data(), [&] { return setState.Framework()(self, memory.Stream()) == V3_OK; });
        return whole ? v3_result{V3_OK} : v3_result{V3_INTERNAL_ERR};
    });
}

// The framework deletes its buffer for blocks and then makes the new one;
// should that fail, it keeps the deleted buffer and deletes it again later.
// The memory for it is set aside first, for that allocation to fall back on,
// and without it the setup is refused with the old buffer in place.
v3_result V3_API SetupProcessing(void* self, v3_process_setup* setup)
{
    return NoThrow(v3_result{V3_INTERNAL_ERR}, [&] {
        const SpareMemory spare(sizeof(float) * static_cast<std::size_t>(std::max(setup->max_block_size, 0)));
        return spare.Held() ? setupProcessing.Framework()(self, setup) : v3_result{V3_INTERNAL_ERR};
    });
}

// The audio processor's entries may activate the plug-in, which the
// framework's process does on the audio thread when the host has not.
void GuardProcessor(v3_audio_processor& processor)
{
    GuardedEntry<&v3_audio_processor::set_bus_arrangements, V3_INTERNAL_ERR>::Put(processor);
    setupProcessing.Replace(processor.setup_processing, SetupProcessing);
    GuardedEntry<&v3_audio_processor::set_processing, V3_INTERNAL_ERR, true>::Put(processor);
    GuardedEntry<&v3_audio_processor::process, V3_INTERNAL_ERR, true>::Put(processor);
}

v3_result V3_API QueryComponent(void* self, const v3_tuid iid, void** object)
{
    // The framework makes the audio processor on the first query.
    const v3_result result = NoThrow(v3_result{V3_NO_INTERFACE}, [&] {
        return queryComponent.Framework()(self, iid, object);
    });
    if (result != V3_OK) {
        *object = nullptr;
        return result;
    }
    if (v3_tuid_match(iid, v3_edit_controller_iid))
        createView.Replace(Inline<v3_edit_controller_cpp>(*object)->ctrl.create_view, CreateView);
    else if (v3_tuid_match(iid, v3_audio_processor_iid))
        GuardProcessor(Inline<v3_audio_processor_cpp>(*object)->proc);
    return result;
}

// Factory

v3_result V3_API CreateInstance(void* self, const v3_tuid classId, const v3_tuid iid, void** instance)
{
    try {
        const v3_result result = createInstance.Framework()(self, classId, iid, instance);
        if (result != V3_OK)
            return result;
    } catch (...) {
        *instance = nullptr;
        return V3_INTERNAL_ERR;
    }
    // The framework makes no object but the component.
    auto* component = Inline<v3_component_cpp>(*instance);
    initialize.Replace(component->base.initialize, Initialize);
    queryComponent.Replace(component->query_interface, QueryComponent);
    getState.Replace(component->comp.get_state, GetState);
    setState.Replace(component->comp.set_state, SetState);
    GuardedEntry<&v3_component::set_active, V3_INTERNAL_ERR>::Put(component->comp);
    GuardedEntry<&v3_component::activate_bus, V3_INTERNAL_ERR>::Put(component->comp);
    return V3_OK;
}

const void* FrameworkFactory()
{
    try {
        return korvane_dpf_GetPluginFactory();
    } catch (...) {
        return nullptr;
    }
}

}  // namespace
}  // namespace korvane

DISTRHO_PLUGIN_EXPORT bool ModuleEntry(void* library)
{
    return korvane::RunModuleEntry([library] { return korvane_dpf_ModuleEntry(library); });
}

DISTRHO_PLUGIN_EXPORT const void* GetPluginFactory(void)
{
    const void* factory = korvane::FrameworkFactory();
    if (factory != nullptr) {
        auto* object = korvane::Inline<v3_plugin_factory_cpp>(const_cast<void*>(factory));
        korvane::createInstance.Replace(object->v1.create_instance, korvane::CreateInstance);
    }
    return factory;
}
