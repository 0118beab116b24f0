#pragma once

#include <string_view>

namespace korvane {

// Event reader over expat for the XML parts of an Office Open XML package.
// Element and attribute names reach the handlers as local names, whatever
// prefix or namespace the writer chose (spreadsheet programs differ there).
// A document type declaration ends the parse as an error: package parts never
// carry one, and refusing it keeps entity tricks out.
class XmlReader {
public:
    virtual ~XmlReader() = default;

    // False when the document is not well-formed XML or holds a DTD.
    bool Parse(std::string_view xml);

    // The value of the attribute with this local name, or null.
    // `attributes` is the name/value list handed to Start.
    static const char* Attribute(const char** attributes, std::string_view localName);

protected:
    virtual void Start(std::string_view name, const char** attributes) = 0;
    virtual void End(std::string_view name) = 0;
    virtual void Text(std::string_view) {}
};

}  // namespace korvane
