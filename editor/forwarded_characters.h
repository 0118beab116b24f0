#pragma once

#include <cstdint>
#include <functional>

namespace DISTRHO {

// Where characters go that a host hands to the plug-in for an editor outside
// the editor's own window events: the VST3 view passes on those beyond ASCII,
// which the framework refuses from a host's onKeyDown. An editor registers
// while it lives; the view learns which editor is its own as the framework
// makes the editor inside the view's attach.
class ForwardedCharacters {
public:
    using Typist = std::function<bool(unsigned codePoint)>;

    explicit ForwardedCharacters(Typist typist);
    ~ForwardedCharacters();
    ForwardedCharacters(const ForwardedCharacters&) = delete;
    ForwardedCharacters& operator=(const ForwardedCharacters&) = delete;

    // The editor registered last on the calling thread; 0 before any.
    static std::uint64_t LastOnThisThread();
    // Types the character into the editor `id`; false when it is gone or did
    // not take the character.
    static bool Type(std::uint64_t id, unsigned codePoint);

private:
    std::uint64_t id;
    Typist typist;
};

}  // namespace DISTRHO
