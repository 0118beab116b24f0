#pragma once

#include <cstddef>

namespace korvane {

// One row per English key (optionally "context@@text"); the four texts are
// the German, Spanish, French and Italian forms of the key.
struct TranslationRow {
    const char* key;
    const char* de;
    const char* es;
    const char* fr;
    const char* it;
};

extern const TranslationRow TranslationTable[];
extern const std::size_t TranslationTableSize;

}  // namespace korvane
