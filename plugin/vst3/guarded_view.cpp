/*
 * Passes each of the twelve listed editor-view entries, in turn, to GuardedEntry with
 * V3_INTERNAL_ERR as its answer, in the view's own inline table.
 */
#include "guarded_view.h"

#include "guarded_entries.h"

namespace korvane {
namespace {

template <auto... members>
void AnswerErrorsInPlaceOfExceptions(v3_plugin_view& entries)
{
    (GuardedEntry<members, V3_INTERNAL_ERR>::Put(entries), ...);
}

}  // namespace

void GuardViewEntries(v3_plugin_view** view)
{
    using View = v3_plugin_view;
    // The handle points at a pointer to the framework's view object, so only that object's view
    // table is changed.
    AnswerErrorsInPlaceOfExceptions<&View::is_platform_type_supported, &View::attached, &View::removed,
                                    &View::on_wheel, &View::on_key_down, &View::on_key_up, &View::get_size,
                                    &View::on_size, &View::on_focus, &View::set_frame, &View::can_resize,
                                    &View::check_size_constraint>(
        (*reinterpret_cast<v3_plugin_view_cpp**>(view))->view);
}

}  // namespace korvane
