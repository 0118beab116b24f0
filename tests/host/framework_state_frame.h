#pragma once

// The framework's state container, the same in its CLAP and VST3 wrappers:
// key/value pairs between begin and end markers, each string NUL-terminated,
// closed by 0xFE.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace korvane::testhost {

inline constexpr const char* kStateBegin = "__dpf_state_begin__";
inline constexpr const char* kStateEnd = "__dpf_state_end__";

inline std::map<std::string, std::string> ParseFrameworkState(const std::string& data) {
    std::vector<std::string> strings;
    size_t position = 0;
    while (position < data.size() && data[position] != '\xfe') {
        const size_t end = data.find('\0', position);
        if (end == std::string::npos)
            break;
        strings.push_back(data.substr(position, end - position));
        position = end + 1;
    }
    std::map<std::string, std::string> state;
    const size_t begin = std::find(strings.begin(), strings.end(), kStateBegin) - strings.begin();
    for (size_t i = begin + 1; i + 1 < strings.size() && strings[i] != kStateEnd; i += 2)
        state[strings[i]] = strings[i + 1];
    return state;
}

inline std::string MakeFrameworkState(const std::string& key, const std::string& value) {
    std::string data;
    for (const std::string& part : {std::string(kStateBegin), key, value, std::string(kStateEnd)}) {
        data += part;
        data += '\0';
    }
    data += '\xfe';
    data += '\0';
    return data;
}

}  // namespace korvane::testhost
