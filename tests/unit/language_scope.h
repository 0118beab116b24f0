#pragma once

#include "i18n/language.h"

namespace korvane::testing {

enum Language : unsigned { English = 1, German = 2, Spanish = 3, French = 4, Italian = 5 };

// Chooses a language for the scope of a test and restores the previous one.
class LanguageScope {
public:
    explicit LanguageScope(Language language) : saved_(LanguageChoice.load()) { LanguageChoice = language; }
    ~LanguageScope() { LanguageChoice = saved_; }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

private:
    unsigned saved_;
};

}  // namespace korvane::testing
