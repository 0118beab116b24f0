#pragma once

#include <atomic>
#include <string>

namespace korvane {

// Two-letter codes of the five languages, index 0 English to 4 Italian.
extern const char* const LanguageCodes[5];

// The user's choice, shared by every instance of this loaded deliverable:
// 0 follows the system, 1 to 5 English, German, Spanish, French, Italian.
extern std::atomic<unsigned> LanguageChoice;

// Language of the environment (0 to 4), -1 until first detected.
extern std::atomic<int> SystemLanguage;

int DetectSystemLanguage();

// The language in effect, 0 English to 4 Italian: the user's choice, or the
// system language (detected once) when the choice follows the system.
int CurrentLanguage();
void LoadLanguageChoice();
bool SaveLanguage(unsigned choice, const std::string& path);

// $HOME/.config/quenlit-audio/korvane-free, empty when HOME is not set.
std::string SettingsFolder();
std::string LanguageFilePath();

}  // namespace korvane
