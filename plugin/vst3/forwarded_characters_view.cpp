/*
 * Replaces three entries of the framework's VST3 view table. Attach records which editor the view
 * made, removal drops that record, and key-down hands non-ASCII characters to the recorded editor.
 * The record maps each view pointer to an editor number, and every access holds its mutex. A view
 * must be attached before its keys can be typed; until then such keys are refused.
 */
#include "forwarded_characters_view.h"

#include <cstdint>
#include <map>
#include <mutex>

#include "replaced_function.h"

#include "editor/forwarded_characters.h"

namespace korvane {
namespace {

using AttachedFunction = decltype(v3_plugin_view::attached);
using RemovedFunction = decltype(v3_plugin_view::removed);
using KeyDownFunction = decltype(v3_plugin_view::on_key_down);

ReplacedFunction<AttachedFunction> attached;
ReplacedFunction<RemovedFunction> removed;
ReplacedFunction<KeyDownFunction> keyDown;

// The editor of every attached view.
struct ViewEditors {
    std::mutex mutex;
    std::map<void*, std::uint64_t> byView;
};

ViewEditors& TheViewEditors()
{
    static ViewEditors editors;
    return editors;
}

// VST3's modifier bits: shift alone still types.
constexpr int16_t kShiftModifier = 1 << 0;

v3_result V3_API Attached(void* self, void* parent, const char* platformType)
{
    // The framework makes the editor inside the attach, on this thread.
    const std::uint64_t before = DISTRHO::ForwardedCharacters::LastOnThisThread();
    const v3_result result = attached.Framework()(self, parent, platformType);
    const std::uint64_t editor = DISTRHO::ForwardedCharacters::LastOnThisThread();
    if (result == V3_OK && editor != before) {
        ViewEditors& editors = TheViewEditors();
        std::lock_guard lock(editors.mutex);
        // A view attached again overwrites its earlier editor.
        editors.byView[self] = editor;
    }
    return result;
}

v3_result V3_API Removed(void* self)
{
    {
        ViewEditors& editors = TheViewEditors();
        std::lock_guard lock(editors.mutex);
        // Erased before the framework's removal runs, so later key lookups for this view find no
        // editor.
        editors.byView.erase(self);
    }
    return removed.Framework()(self);
}

v3_result V3_API KeyDown(void* self, int16_t keyChar, int16_t keyCode, int16_t modifiers)
{
    const auto character = static_cast<uint16_t>(keyChar);
    const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
    // ASCII, UTF-16 surrogate halves and chords with any modifier but shift go to the framework.
    // Example: 0xE9 with shift is typed here, but with another modifier it goes to the framework.
    if (character <= 0x7F || surrogate || (modifiers & ~kShiftModifier) != 0)
        return keyDown.Framework()(self, keyChar, keyCode, modifiers);
    std::uint64_t editor = 0;
    {
        ViewEditors& editors = TheViewEditors();
        std::lock_guard lock(editors.mutex);
        const auto found = editors.byView.find(self);
        // A view with no recorded editor refuses the key, leaving it to the host.
        if (found == editors.byView.end())
            return V3_FALSE;
        editor = found->second;
    }
    // Answers V3_TRUE only when the editor took the character.
    return DISTRHO::ForwardedCharacters::Type(editor, character) ? V3_TRUE : V3_FALSE;
}

}  // namespace

void TypeForwardedCharacters(v3_plugin_view** view)
{
    v3_plugin_view_cpp* object = *reinterpret_cast<v3_plugin_view_cpp**>(view);
    attached.Replace(object->view.attached, Attached);
    removed.Replace(object->view.removed, Removed);
    keyDown.Replace(object->view.on_key_down, KeyDown);
}

}  // namespace korvane
