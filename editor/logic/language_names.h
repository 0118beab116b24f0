#pragma once

#include <string>

namespace DISTRHO {

// The name a language choice shows in the SETTINGS page: 1 to 5 the
// language's own name, anything else the translated "System" with the name
// of the language detected from the environment.
std::string LanguageDisplayName(int choice);

}  // namespace DISTRHO
