/*
 * Runs expat over one complete buffer and forwards start, end and text events to XmlReader's
 * virtual handlers, with names reduced to local names. A context on Parse's stack holds the
 * reader, the parser, the nesting depth and a refused flag. context_ points to it only while Parse
 * runs, so that Stop can reach the parser. Refuse halts expat, and the flag keeps every handler
 * from being called after that.
 */
#include "files/xml_reader.h"

#include <climits>
#include <memory>

#include <expat.h>

namespace korvane {
namespace {

// Expat joins a namespace URI and a local name with this byte. A line feed
// cannot occur in a namespace URI, so the local name is what follows the last
// one.
constexpr char kNamespaceSeparator = '\n';

std::string_view LocalName(const char* name)
{
    const std::string_view full(name);
    const std::size_t separator = full.rfind(kNamespaceSeparator);
    // "uri\nlocal" gives "local", and a name without a namespace passes unchanged.
    return separator == std::string_view::npos ? full : full.substr(separator + 1);
}

struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

}  // namespace

struct XmlParseContext {
    XmlReader* reader;
    XML_Parser parser;
    int depth = 0;
    bool refused = false;

    void Refuse()
    {
        // XML_StopParser is called only once, however often Refuse is.
        if (!refused)
            XML_StopParser(parser, XML_FALSE);
        refused = true;
    }
};

bool XmlReader::Parse(std::string_view xml)
{
    // XML_Parse takes the length as an int.
    if (xml.size() > static_cast<std::size_t>(INT_MAX))
        return false;
    const std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreateNS("UTF-8", kNamespaceSeparator));
    if (!parser)
        return false;
    XmlParseContext context{this, parser.get()};
    context_ = &context;
    XML_SetUserData(parser.get(), &context);
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const char* name, const char** attributes) {
            auto* context = static_cast<XmlParseContext*>(data);
            if (context->refused)
                return;
            // Depth is raised before the check, so MaxDepth open elements are allowed and the next
            // one refuses.
            if (++context->depth > MaxDepth) {
                context->Refuse();
                return;
            }
            context->reader->Start(LocalName(name), attributes);
        },
        [](void* data, const char* name) {
            auto* context = static_cast<XmlParseContext*>(data);
            // Depth is lowered even after a refusal, keeping it matched with the starts.
            --context->depth;
            if (!context->refused)
                context->reader->End(LocalName(name));
        });
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const char* text, int length) {
        auto* context = static_cast<XmlParseContext*>(data);
        if (!context->refused)
            context->reader->Text(std::string_view(text, static_cast<std::size_t>(length)));
    });
    // Any DOCTYPE refuses, whatever it declares.
    XML_SetStartDoctypeDeclHandler(parser.get(), [](void* data, const char*, const char*, const char*, int) {
        static_cast<XmlParseContext*>(data)->Refuse();
    });
    const XML_Status status = XML_Parse(parser.get(), xml.data(), static_cast<int>(xml.size()), XML_TRUE);
    context_ = nullptr;
    // A stop from a handler fails through the refused flag, whatever status expat reports.
    return status == XML_STATUS_OK && !context.refused;
}

void XmlReader::Stop()
{
    if (context_ != nullptr)
        context_->Refuse();
}

const char* XmlReader::Attribute(const char** attributes, std::string_view localName)
{
    // expat passes a null-terminated list of alternating names and values.
    for (const char** pair = attributes; pair[0] != nullptr; pair += 2) {
        if (LocalName(pair[0]) == localName)
            return pair[1];
    }
    return nullptr;
}

}  // namespace korvane
