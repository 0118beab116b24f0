/*
 * Makes the plug-in and notes it, so a failed instantiation can delete it.
 */
#include "korvane_plugin.h"
#include "unowned_plugin.h"

START_NAMESPACE_DISTRHO

Plugin* createPlugin() {
    auto* plugin = new KorvanePlugin();
    korvane::NotePluginMade(plugin);
    return plugin;
}

END_NAMESPACE_DISTRHO
