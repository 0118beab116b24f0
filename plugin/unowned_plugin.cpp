#include "unowned_plugin.h"

#include "DistrhoPlugin.hpp"

#include <utility>

namespace korvane {

namespace {

// The object that the framework's making of an instance made last.
thread_local DISTRHO::Plugin* made = nullptr;

}  // namespace

void NotePluginMade(DISTRHO::Plugin* plugin) noexcept { made = plugin; }

void NotePluginDeleted(DISTRHO::Plugin* plugin) noexcept {
    if (made == plugin)
        made = nullptr;
}

void ForgetMadePlugin() noexcept { made = nullptr; }

void DeleteUnownedPlugin() noexcept { delete std::exchange(made, nullptr); }

}  // namespace korvane
