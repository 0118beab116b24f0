/*
 * Builds the display name for a language choice. The detected system language is read from a
 * shared cache and detected again only when the cache holds no index from 0 to 4.
 */
#include "editor/logic/language_names.h"

#include "i18n/language.h"
#include "i18n/translate.h"

namespace DISTRHO {

namespace {

// Each language in its own words, never translated.
constexpr const char* kOwnNames[5] = {"English", "Deutsch", "Español", "Français", "Italiano"};

const char* DetectedLanguageName()
{
    int detected = korvane::SystemLanguage.load();
    // An out-of-range cached value triggers detection, and the result is stored for later calls.
    if (detected < 0 || detected > 4) {
        detected = korvane::DetectSystemLanguage();
        korvane::SystemLanguage.store(detected);
    }
    // A detection outside 0 to 4 still shows the first name.
    return kOwnNames[detected >= 0 && detected <= 4 ? detected : 0];
}

}  // namespace

std::string LanguageDisplayName(int choice)
{
    // For example, choice 3 shows kOwnNames[2].
    if (choice >= 1 && choice <= 5)
        return kOwnNames[choice - 1];
    return std::string(korvane::Translate("System")) + " (" + DetectedLanguageName() + ")";
}

}  // namespace DISTRHO
