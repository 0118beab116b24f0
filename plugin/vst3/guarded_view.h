#pragma once

#include "travesty/view.h"

namespace korvane {

// Gives `view`, the framework's editor view, entries that answer an error in
// place of an exception: attaching builds the editor, and every other entry
// reaches it too.
void GuardViewEntries(v3_plugin_view** view);

}  // namespace korvane
