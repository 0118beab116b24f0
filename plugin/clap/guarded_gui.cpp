/*
 * Wraps the editor's and the timer's extension tables in static copies whose entries call the
 * inner entry through GuardedCall, which gives back the failure value, false by default, when the
 * inner entry throws.
 */
#include "guarded_gui.h"

#include "no_throw.h"

namespace korvane {
namespace {

// One pointer per table type, read by every Guarded entry of that type.
template <typename Table>
const Table* innerTable = nullptr;

// The entry `member` of the inner table of its kind, answering `failure`
// when it throws.
template <auto member, auto failure = false>
struct Guarded;

// This specialization takes the member pointer apart into table, result and the arguments after
// the plugin, so Call has the entry's exact signature.
template <typename Table, typename Result, typename... Args, Result (CLAP_ABI* Table::*member)(const clap_plugin_t*, Args...),
          auto failure>
struct Guarded<member, failure> {
    static Result CLAP_ABI Call(const clap_plugin_t* plugin, Args... args) {
        return GuardedCall<failure, false>([&] { return (innerTable<Table>->*member)(plugin, args...); });
    }
};

}  // namespace

const clap_plugin_gui_t* GuardedGui(const clap_plugin_gui_t* inner) {
    // The initializer runs on the first call only, so innerTable is set once and `inner` in later
    // calls is not read.
    static const clap_plugin_gui_t gui = [inner] {
        innerTable<clap_plugin_gui_t> = inner;
        using Gui = clap_plugin_gui_t;
        // Aggregate initialization fills fields in declaration order, so these entries must keep
        // the field order of clap_plugin_gui_t.
        return Gui{Guarded<&Gui::is_api_supported>::Call, Guarded<&Gui::get_preferred_api>::Call,
                   Guarded<&Gui::create>::Call,           Guarded<&Gui::destroy>::Call,
                   Guarded<&Gui::set_scale>::Call,        Guarded<&Gui::get_size>::Call,
                   Guarded<&Gui::can_resize>::Call,       Guarded<&Gui::get_resize_hints>::Call,
                   Guarded<&Gui::adjust_size>::Call,      Guarded<&Gui::set_size>::Call,
                   Guarded<&Gui::set_parent>::Call,       Guarded<&Gui::set_transient>::Call,
                   Guarded<&Gui::suggest_title>::Call,    Guarded<&Gui::show>::Call,
                   Guarded<&Gui::hide>::Call};
    }();
    return &gui;
}

const clap_plugin_timer_support_t* GuardedTimers(const clap_plugin_timer_support_t* inner) {
    static const clap_plugin_timer_support_t timers = [inner] {
        innerTable<clap_plugin_timer_support_t> = inner;
        return clap_plugin_timer_support_t{Guarded<&clap_plugin_timer_support_t::on_timer>::Call};
    }();
    return &timers;
}

}  // namespace korvane
