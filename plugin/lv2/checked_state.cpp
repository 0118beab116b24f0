/*
 * Wraps the framework's LV2 state save and restore with checks. Each instance's mapped state key
 * is noted at instantiation and forgotten at cleanup, in a registry guarded by a mutex. A save
 * forgets the last save record and passes the framework a CheckedStore in place of the host's
 * handle, so a value reaches the host only under that key and only as the whole state text the
 * plug-in handed over. A restore reads the host's value under the key itself and keeps it expected
 * while the framework's restore runs. CheckedStateInterface must be called before either, since it
 * sets the framework table both use.
 */
#include "checked_state.h"

#include "no_throw.h"
#include "state_load_record.h"
#include "state_save_record.h"

#include "lv2/urid.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace korvane {
namespace {

// The framework keeps the plug-in's state under its prefix and the key.
constexpr const char* kStateKeyUri = "urn:distrho:korvane";

// Holds one entry per noted instance; every lookup and change locks the mutex first.
struct StateKeys {
    std::mutex mutex;
    std::vector<std::pair<LV2_Handle, LV2_URID>> keys;
};

StateKeys& Keys() {
    // Built on first use, so it exists whenever an entry point reaches it.
    static StateKeys keys;
    return keys;
}

std::optional<LV2_URID> StateKeyOf(LV2_Handle instance) {
    StateKeys& keys = Keys();
    std::lock_guard<std::mutex> lock(keys.mutex);
    // Linear search that answers the first entry for the handle.
    for (const auto& [handle, key] : keys.keys) {
        if (handle == instance)
            return key;
    }
    // Answers this for an instance never noted or already forgotten; Save and Restore then report
    // failure.
    return std::nullopt;
}

// Set by the first CheckedStateInterface call; Save and Restore dereference it.
const LV2_State_Interface* framework = nullptr;

// Stands between the framework's save and the host's store: only the whole
// state text under the state key reaches the host.
struct CheckedStore {
    LV2_URID key;
    LV2_State_Store_Function store;
    LV2_State_Handle handle;
    // Both flags gather over every store call of one framework save.
    bool stored = false;
    bool refused = false;

    static LV2_State_Status Store(LV2_State_Handle self, uint32_t key, const void* value, size_t size, uint32_t type,
                                  uint32_t flags) {
        auto* checked = static_cast<CheckedStore*>(self);
        // The framework's value ends with its NUL.
        const std::string_view text(static_cast<const char*>(value), size > 0 ? size - 1 : 0);
        LV2_State_Status status = LV2_STATE_ERR_UNKNOWN;
        // A value under another key, or one that is not the whole handed-over text, never reaches
        // the host and counts as refused.
        if (key == checked->key && HoldsWholeState(text))
            status = checked->store(checked->handle, key, value, size, type, flags);
        checked->stored = checked->stored || status == LV2_STATE_SUCCESS;
        // Sticky, so one refused value fails the whole save even if another was stored.
        checked->refused = checked->refused || status != LV2_STATE_SUCCESS;
        return status;
    }
};

LV2_State_Status Save(LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t flags,
                      const LV2_Feature* const* features) {
    return NoThrow(LV2_STATE_ERR_UNKNOWN, [&] {
        const std::optional<LV2_URID> key = StateKeyOf(instance);
        if (!key)
            return LV2_STATE_ERR_UNKNOWN;
        CheckedStore checked{*key, store, handle};
        // Runs before the framework's save, so a size noted by an earlier save cannot vouch for
        // this one.
        ForgetStateSave();
        const LV2_State_Status result = framework->save(instance, CheckedStore::Store, &checked, flags, features);
        if (result != LV2_STATE_SUCCESS)
            return result;
        // A framework save that stored nothing, or one where any value was refused, becomes a
        // failure.
        return checked.stored && !checked.refused ? LV2_STATE_SUCCESS : LV2_STATE_ERR_UNKNOWN;
    });
}

LV2_State_Status Restore(LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                         uint32_t flags, const LV2_Feature* const* features) {
    return NoThrow(LV2_STATE_ERR_UNKNOWN, [&] {
        const std::optional<LV2_URID> key = StateKeyOf(instance);
        if (!key)
            return LV2_STATE_ERR_UNKNOWN;
        // What the host holds under the state key is what the plug-in must
        // apply, whether the framework's own lookup reaches it or not.
        std::size_t size = 0;
        uint32_t type = 0;
        uint32_t valueFlags = 0;
        // Read before the framework's restore runs; this can be null when the host holds nothing
        // under the key.
        const auto* value = static_cast<const char*>(retrieve(handle, *key, &size, &type, &valueFlags));
        // strnlen keeps the view within size even without a NUL; a null value gives an empty view,
        // which is no state text.
        const ExpectedStateLoad expected(value != nullptr ? std::string_view(value, strnlen(value, size))
                                                          : std::string_view());
        // The expected value stays set for the whole framework restore, so the plug-in's load
        // applies only it.
        const LV2_State_Status result = framework->restore(instance, retrieve, handle, flags, features);
        // The framework's failure passes through unchanged; its success becomes a failure when a
        // state text was expected and not applied.
        return result == LV2_STATE_SUCCESS && !expected.Whole() ? LV2_STATE_ERR_UNKNOWN : result;
    });
}

}  // namespace

bool NoteStateKey(LV2_Handle instance, const LV2_Feature* const* features) {
    const LV2_URID_Map* map = nullptr;
    // A null feature array counts as empty; if several map features appear, the last one wins.
    for (; features != nullptr && *features != nullptr; ++features) {
        if (std::strcmp((*features)->URI, LV2_URID__map) == 0)
            map = static_cast<const LV2_URID_Map*>((*features)->data);
    }
    if (map == nullptr)
        return false;
    const LV2_URID key = map->map(map->handle, kStateKeyUri);
    StateKeys& keys = Keys();
    std::lock_guard<std::mutex> lock(keys.mutex);
    // Appended, never replaced, so StateKeyOf finds the first entry for a handle.
    keys.keys.emplace_back(instance, key);
    return true;
}

void ForgetStateKey(LV2_Handle instance) noexcept {
    StateKeys& keys = Keys();
    std::lock_guard<std::mutex> lock(keys.mutex);
    // Removes every entry for the instance, and does nothing when there is none.
    keys.keys.erase(std::remove_if(keys.keys.begin(), keys.keys.end(),
                                   [instance](const auto& entry) { return entry.first == instance; }),
                    keys.keys.end());
}

const LV2_State_Interface* CheckedStateInterface(const LV2_State_Interface* inner) {
    // Initialised once, so framework comes from the first call only; later calls get the same
    // table whatever they pass.
    static const LV2_State_Interface checked = [inner] {
        framework = inner;
        return LV2_State_Interface{Save, Restore};
    }();
    return &checked;
}

}  // namespace korvane
