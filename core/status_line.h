#pragma once

#include <string>
#include <utility>

namespace korvane {

// A status line of the TEAM or ALBUM page as the core keeps it: the outcome
// as an English key of the translation table and the value that the key's
// "%s" stands for. The page translates it each time it draws, so a line
// written before a change of language reads in the new one afterwards.
struct StatusLine {
    StatusLine() = default;
    explicit StatusLine(const char* outcomeKey, std::string outcomeValue = {}, const char* outcomeValueKey = nullptr)
        : key(outcomeKey), value(std::move(outcomeValue)), valueKey(outcomeValueKey)
    {
    }

    bool Empty() const { return key == nullptr; }

    // Constant program text with at most one "%s"; null for no line.
    const char* key = nullptr;
    // What "%s" stands for as it is: a clock time, a system's error message.
    std::string value;
    // A key that stands for "%s" in place of `value`, translated with the line.
    const char* valueKey = nullptr;
};

// The line in the current language; empty for no line.
std::string StatusLineText(const StatusLine& line);

}  // namespace korvane
