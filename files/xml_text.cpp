/*
 * A single template implements both public functions; kEntities decides whether the four markup
 * characters become entities. The scan leaves bytes that need no change in a pending run. When a
 * byte needs replacing or dropping, it appends the run, then the replacement (empty for a drop),
 * and starts a new run after it.
 */
#include "files/xml_text.h"

#include "files/utf8_character.h"

namespace korvane {
namespace {

// U+FFFD encoded in UTF-8.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

template <bool kEntities>
void AppendHeldText(std::string& out, std::string_view text)
{
    // Bytes that stay as they are are copied in runs; logs are long.
    std::size_t run = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        std::string_view replacement;
        std::size_t length = 1;
        if (byte >= 0x80) {
            const Utf8Character character = ReadUtf8(text, at);
            if (character.wellFormed && character.code != 0xFFFE && character.code != 0xFFFF) {
                at += character.length;
                continue;
            }
            length = character.length;
            // An ill-formed sequence becomes one U+FFFD covering character.length bytes, while
            // U+FFFE and U+FFFF get an empty replacement and are dropped.
            replacement = character.wellFormed ? std::string_view() : kReplacement;
        } else if (kEntities && byte == '&') {
            replacement = "&amp;";
        } else if (kEntities && byte == '<') {
            replacement = "&lt;";
        } else if (kEntities && byte == '>') {
            replacement = "&gt;";
        } else if (kEntities && byte == '"') {
            replacement = "&quot;";
        } else if (byte >= 0x20 || byte == '\t' || byte == '\n') {
            ++at;
            continue;
        }
        out.append(text.substr(run, at - run));
        out.append(replacement);
        at += length;
        run = at;
    }
    // Appends whatever run is left after the last replacement.
    out.append(text.substr(run));
}

}  // namespace

void AppendXmlText(std::string& out, std::string_view text)
{
    AppendHeldText<true>(out, text);
}

void AppendXmlCharacters(std::string& out, std::string_view text)
{
    AppendHeldText<false>(out, text);
}

}  // namespace korvane
