#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Appends a free text (a name, a title, a comment, a label) as the content of
// an XML element or attribute. "&", "<", ">" and the double quote become
// entities. The result is always valid UTF-8 of characters XML 1.0 allows,
// whatever the bytes were: a byte sequence that is not UTF-8 becomes U+FFFD
// (one per maximal ill-formed part), and the characters XML forbids (the
// control characters but TAB and LF, U+FFFE and U+FFFF) are dropped. CR goes
// too, so that a CR LF line break reads back as one. A single bad byte would
// otherwise make the whole part ill-formed, and spreadsheet programs then drop
// every row after it.
void AppendXmlText(std::string& out, std::string_view text);

// Appends the characters a reader gets back from AppendXmlText's XML: the
// same replacements and drops, without the entities.
void AppendXmlCharacters(std::string& out, std::string_view text);

}  // namespace korvane
