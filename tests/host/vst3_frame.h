#pragma once

// The host window that a VST3 editor view is attached to, for the project's
// VST3 test host: its frame and its run loop.

#include "travesty/view.h"

#include <cstdint>

namespace korvane::testhost {

// The host window's run loop; it takes the editor's timer, which the size
// checks never need to run. Both objects here outlive every view, so
// references are not counted.
struct RunLoop {
    RunLoop()
    {
        table.query_interface = QueryInterface;
        table.ref = Ref;
        table.unref = Ref;
        table.loop.register_event_handler = [](void*, v3_event_handler**, int) -> v3_result { return V3_OK; };
        table.loop.unregister_event_handler = [](void*, v3_event_handler**) -> v3_result { return V3_OK; };
        table.loop.register_timer = [](void*, v3_timer_handler**, uint64_t) -> v3_result { return V3_OK; };
        table.loop.unregister_timer = [](void*, v3_timer_handler**) -> v3_result { return V3_OK; };
    }
    static v3_result V3_API QueryInterface(void* self, const v3_tuid iid, void** object)
    {
        const bool known = v3_tuid_match(iid, v3_run_loop_iid) || v3_tuid_match(iid, v3_funknown_iid);
        *object = known ? self : nullptr;
        return known ? V3_OK : V3_NO_INTERFACE;
    }
    static uint32_t V3_API Ref(void*) { return 1; }

    v3_run_loop_cpp* object = &table;  // first: the address of this is the host's pointer
    v3_run_loop_cpp table{};
};

// The host window's frame: it resizes the view whenever the editor asks.
struct Frame {
    Frame()
    {
        table.query_interface = QueryInterface;
        table.ref = RunLoop::Ref;
        table.unref = RunLoop::Ref;
        table.frame.resize_view = [](void*, v3_plugin_view** view, v3_view_rect* rect) -> v3_result {
            return v3_cpp_obj(view)->on_size(view, rect);
        };
    }
    static v3_result V3_API QueryInterface(void* self, const v3_tuid iid, void** object)
    {
        if (v3_tuid_match(iid, v3_run_loop_iid)) {
            *object = &static_cast<Frame*>(self)->loop;
            return V3_OK;
        }
        const bool known = v3_tuid_match(iid, v3_plugin_frame_iid) || v3_tuid_match(iid, v3_funknown_iid);
        *object = known ? self : nullptr;
        return known ? V3_OK : V3_NO_INTERFACE;
    }
    v3_plugin_frame** Get() { return reinterpret_cast<v3_plugin_frame**>(this); }

    v3_plugin_frame_cpp* object = &table;  // first: the address of this is the host's pointer
    v3_plugin_frame_cpp table{};
    RunLoop loop;
};

}  // namespace korvane::testhost
