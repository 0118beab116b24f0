#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace DISTRHO {

// A 64-bit digest of everything a frame shows. The editor compares the digest
// of what it would draw now with that of the frame on screen and repaints
// only when they differ, so an idle window costs no rendering. Values go in
// at the precision they are shown with (whole seconds, cents, texts), never
// as raw clock readings that change with every call. Two different frames
// share a digest with a chance of 2^-64; the next change repaints anyway.
class FrameSignature {
public:
    void Add(std::uint64_t value) { state = Mix(state ^ (value + 0x9e3779b97f4a7c15ull)); }
    void Add(long long value) { Add(static_cast<std::uint64_t>(value)); }
    void Add(long value) { Add(static_cast<std::uint64_t>(value)); }
    void Add(int value) { Add(static_cast<std::uint64_t>(static_cast<long long>(value))); }
    void Add(unsigned value) { Add(static_cast<std::uint64_t>(value)); }
    void Add(bool value) { Add(static_cast<std::uint64_t>(value ? 1 : 0)); }
    void Add(float value) { Add(static_cast<double>(value)); }
    void Add(double value)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Add(bits);
    }
    // The length first, so that "ab" + "c" and "a" + "bc" differ.
    void Add(std::string_view text)
    {
        Add(static_cast<std::uint64_t>(text.size()));
        std::size_t at = 0;
        for (; at + 8 <= text.size(); at += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + at, 8);
            Add(word);
        }
        std::uint64_t rest = 0;
        std::memcpy(&rest, text.data() + at, text.size() - at);
        Add(rest);
    }
    // A pointer would otherwise turn into a bool.
    void Add(const char*) = delete;
    // Null and "" differ; a text key is taken by its characters.
    void AddText(const char* text)
    {
        Add(text != nullptr);
        if (text != nullptr)
            Add(std::string_view(text));
    }

    std::uint64_t Value() const { return state; }

private:
    // The finaliser of splitmix64: every input bit reaches every output bit.
    static std::uint64_t Mix(std::uint64_t z)
    {
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    std::uint64_t state = 0;
};

}  // namespace DISTRHO
