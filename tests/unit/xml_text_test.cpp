/*
 * Tests that AppendXmlText turns any byte string into XML character data. Markup is escaped,
 * control bytes other than TAB and LF are dropped along with U+FFFE and U+FFFF, and each byte of
 * broken UTF-8 becomes U+FFFD. A second pass checks that text already passed through
 * AppendXmlCharacters comes out of AppendXmlText unchanged.
 */
#include "files/xml_text.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

using namespace std::string_literals;

const std::string R = "\xEF\xBF\xBD";  // U+FFFD

std::string Xml(const std::string& text)
{
    // The opening tag only shows where the text begins. No closing tag is written.
    std::string out = "<t>";
    AppendXmlText(out, text);
    return out;
}

TEST(XmlText, EveryTextBecomesCharactersXmlAllows)
{
    struct Case {
        const char* name;
        std::string text;
        std::string xml;
    };
    // Each byte of an invalid sequence is replaced on its own, so the two overlong forms give five
    // U+FFFD and the surrogate gives three, while a sequence cut short gives just one.
    const Case cases[] = {
        {"markup", "a&b<c>d\"e'f", "<t>a&amp;b&lt;c&gt;d&quot;e'f"},
        {"TAB and LF stay, CR goes", "a\r\n\tb", "<t>a\n\tb"},
        {"other control bytes go", "\0a\x01\x08\x0B\x0C\x1F"s "b", "<t>ab"},
        {"DEL and C1 controls are allowed", "\x7F\xC2\x85", "<t>\x7F\xC2\x85"},
        {"well-formed characters stay", "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x8E\xB5\xEF\xBF\xBD",
         "<t>\xC3\xA4\xE2\x82\xAC\xF0\x9F\x8E\xB5\xEF\xBF\xBD"},
        {"U+FFFE and U+FFFF go", "a\xEF\xBF\xBE\xEF\xBF\xBF" "b", "<t>ab"},
        {"Latin-1 title", "Caf\xE9 M\xFCller", "<t>Caf" + R + " M" + R + "ller"},
        {"cut sequence before ASCII", "\xE2\x82" "a", "<t>" + R + "a"},
        {"cut sequence at the end", "ab\xF0\x9F\x8E", "<t>ab" + R},
        {"stray continuation bytes", "\x80\xBF", "<t>" + R + R},
        {"overlong forms", "\xC0\xAF\xE0\x80\xAF", "<t>" + R + R + R + R + R},
        {"surrogate", "\xED\xA0\x80", "<t>" + R + R + R},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80\xF5", "<t>" + R + R + R + R + R},
        {"empty", "", "<t>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Xml(c.text), c.xml) << c.name;
        // The characters alone hold nothing more for the XML to drop.
        std::string held;
        AppendXmlCharacters(held, c.text);
        EXPECT_EQ(Xml(held), c.xml) << c.name;
    }
}

}  // namespace
}  // namespace korvane
