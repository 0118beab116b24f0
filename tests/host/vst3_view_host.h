#pragma once

// What a VST3 host puts around an editor view: the host window's frame and
// its run loop. The frame resizes the view whenever the editor asks; the run
// loop keeps the timer the view registers, so that a test can run the
// editor's idle (which also handles its window's X events) when it wants.
// Both outlive every view, so references are not counted.

#include "travesty/view.h"

namespace korvane::testhost {

struct RunLoop {
    RunLoop()
    {
        table.query_interface = QueryInterface;
        table.ref = Ref;
        table.unref = Ref;
        table.loop.register_event_handler = [](void*, v3_event_handler**, int) -> v3_result { return V3_OK; };
        table.loop.unregister_event_handler = [](void*, v3_event_handler**) -> v3_result { return V3_OK; };
        table.loop.register_timer = [](void* self, v3_timer_handler** handler, uint64_t) -> v3_result {
            static_cast<RunLoop*>(self)->timer = handler;
            return V3_OK;
        };
        table.loop.unregister_timer = [](void* self, v3_timer_handler** handler) -> v3_result {
            auto* loop = static_cast<RunLoop*>(self);
            if (loop->timer == handler)
                loop->timer = nullptr;
            return V3_OK;
        };
    }
    static v3_result V3_API QueryInterface(void* self, const v3_tuid iid, void** object)
    {
        const bool known = v3_tuid_match(iid, v3_run_loop_iid) || v3_tuid_match(iid, v3_funknown_iid);
        *object = known ? self : nullptr;
        return known ? V3_OK : V3_NO_INTERFACE;
    }
    static uint32_t V3_API Ref(void*) { return 1; }

    // One turn of the view's timer; false while it has none.
    bool Idle()
    {
        if (timer == nullptr)
            return false;
        v3_cpp_obj(timer)->on_timer(timer);
        return true;
    }

    v3_run_loop_cpp* object = &table;  // first: the address of this is the host's pointer
    v3_run_loop_cpp table{};
    v3_timer_handler** timer = nullptr;
};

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
