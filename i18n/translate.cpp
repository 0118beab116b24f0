#include "i18n/translate.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

#include "i18n/language.h"
#include "i18n/translation_table.h"

namespace korvane {
namespace {

using TranslationMap = std::unordered_map<std::string_view, const TranslationRow*>;

// Built once, on the first lookup in a language other than English. The keys
// view the constant table, so a lookup by a caller's pointer allocates nothing.
const TranslationMap& Translations() {
    static const TranslationMap map = [] {
        TranslationMap built;
        built.reserve(TranslationTableSize);
        for (std::size_t i = 0; i < TranslationTableSize; ++i) {
            // emplace keeps the first row should a key ever appear twice
            built.emplace(TranslationTable[i].key, &TranslationTable[i]);
        }
        return built;
    }();
    return map;
}

const char* EnglishText(const char* key) {
    const char* context = std::strstr(key, "@@");
    return context ? context + 2 : key;
}

}  // namespace

int CurrentLanguage() {
    const unsigned choice = LanguageChoice.load();
    if (choice >= 1 && choice <= 5) return static_cast<int>(choice) - 1;
    int system = SystemLanguage.load();
    if (system < 0) {
        system = DetectSystemLanguage();
        SystemLanguage.exchange(system);
    }
    return system;
}

namespace {

const char* RowText(const TranslationRow& row, int language) {
    switch (language) {
        case 1: return row.de;
        case 2: return row.es;
        case 3: return row.fr;
        case 4: return row.it;
        default: return nullptr;
    }
}

}  // namespace

const char* Translate(const char* key) {
    if (key == nullptr || key[0] == '\0') return key;
    const int language = CurrentLanguage();
    if (language < 1 || language > 4) return EnglishText(key);

    const TranslationMap& map = Translations();
    const auto found = map.find(key);
    if (found != map.end()) {
        const char* text = RowText(*found->second, language);
        if (text != nullptr && text[0] != '\0') return text;
    }
    return EnglishText(key);
}

}  // namespace korvane
