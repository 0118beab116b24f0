#pragma once

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "i18n/language.h"

namespace korvane {

// Sets or clears environment variables for one test and restores them, along
// with the process-wide language values, when it goes out of scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::initializer_list<const char*> names)
        : choice_(LanguageChoice.load()), system_(SystemLanguage.load()) {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        LanguageChoice.store(choice_);
        SystemLanguage.store(system_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    // nullptr clears the variable.
    static void Set(const char* name, const char* value) {
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
    unsigned choice_;
    int system_;
};

}  // namespace korvane
