#pragma once

#include "no_throw.h"

namespace DISTRHO {
class Plugin;
}

namespace korvane {

// The framework makes the plug-in object first and its own parts after it;
// an exception from those parts leaves the object, with its running worker
// thread, to nobody, and the thread would run on after the module is
// unloaded. Each entry that makes an instance forgets the record first and,
// on an exception, deletes the object that the framework made and did not
// delete itself. Per thread: an instance is made on one thread.

// Called by the plug-in factory and the plug-in's destructor.
void NotePluginMade(DISTRHO::Plugin* plugin) noexcept;
void NotePluginDeleted(DISTRHO::Plugin* plugin) noexcept;

void ForgetMadePlugin() noexcept;
void DeleteUnownedPlugin() noexcept;

// Runs `make`, a framework's making of an instance, and lets its exception
// on once the object it left behind is deleted.
template <typename Make>
auto MakeInstance(Make&& make)
{
    ForgetMadePlugin();
    return OnException(make, DeleteUnownedPlugin);
}

}  // namespace korvane
