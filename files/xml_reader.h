#pragma once

#include <string_view>

namespace korvane {

struct XmlParseContext;

// Event reader over expat for the XML parts of an Office Open XML package.
// Element and attribute names reach the handlers as local names, whatever
// prefix or namespace the writer chose (spreadsheet programs differ there).
// A document type declaration ends the parse as an error: package parts never
// carry one, and refusing it keeps entity tricks out. So does nesting deeper
// than MaxDepth: the parts are shallow, and a file of nothing but start tags
// would otherwise grow the parser's stack of open elements without limit.
class XmlReader {
public:
    static constexpr int MaxDepth = 64;

    virtual ~XmlReader() = default;

    // False when the document is not well-formed XML, holds a DTD, nests
    // deeper than MaxDepth or was stopped by a handler.
    bool Parse(std::string_view xml);

    // The value of the attribute with this local name, or null.
    // `attributes` is the name/value list handed to Start.
    static const char* Attribute(const char** attributes, std::string_view localName);

protected:
    // Ends the parse from inside a handler; Parse then answers false. No
    // handler is called after it.
    void Stop();

    virtual void Start(std::string_view name, const char** attributes) = 0;
    virtual void End(std::string_view name) = 0;
    virtual void Text(std::string_view) {}

private:
    XmlParseContext* context_ = nullptr;  // while Parse runs
};

}  // namespace korvane
