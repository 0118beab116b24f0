#pragma once

// Texts holding the two bytes that the framework's CLAP and VST3 state frames
// keep for themselves: 0xFF, which their writers turn into the NUL between
// strings, and 0xFE, at which their readers stop. Latin-1 window titles
// (0xFE is "þ", 0xFF "ÿ"), team notes and paths bring them into the state.
// Each case sets one text of the state, written as the state escapes the two
// bytes; the album line, the last of the state, shows that nothing after
// them is lost.

#include <string>
#include <utility>
#include <vector>

namespace korvane::testhost {

struct StateByteCase {
    const char* key;
    std::string value;
};

inline const std::vector<StateByteCase>& StateByteCases() {
    static const std::vector<StateByteCase> cases = {
        {"name", "\\xferna \\xff"},
        {"user", "J\\xffrg\\xfe"},
        {"logo", "/tmp/l\\xfeg\\xff.png"},
        {"log", "KORVANE-LOG\t1\\nE\ta-1\tAnn\t1700000000.000\t1700000060.000\t0\t1700000060.000\ty\\xffes\\n"},
    };
    return cases;
}

inline const std::string kAlbumLine = "\nalbum=ALBUMLINK 1\\n\\n0123456789abcdef\\nSong\\nKORVANE-ALBUM 1\\n\n";

// `state`, a state text the plug-in wrote, with the line of `key` holding
// `value`, as the state text writes it.
inline std::string WithLine(std::string state, const std::string& key, const std::string& value) {
    const std::string line = "\n" + key + "=";
    const std::size_t at = state.find(line);
    state.replace(at, state.find('\n', at + 1) - at, line + value);
    return state;
}

// `state`, a state text the plug-in wrote, with the case's line and the album
// line.
inline std::string WithByteCase(std::string state, const StateByteCase& c) {
    state = WithLine(std::move(state), c.key, c.value);
    state.replace(state.find("\nalbum="), std::string::npos, kAlbumLine);
    return state;
}

}  // namespace korvane::testhost
