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
    return separator == std::string_view::npos ? full : full.substr(separator + 1);
}

struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

struct ParseContext {
    XmlReader* reader;
    XML_Parser parser;
    bool refused = false;
};

}  // namespace

bool XmlReader::Parse(std::string_view xml)
{
    if (xml.size() > static_cast<std::size_t>(INT_MAX))
        return false;
    const std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreateNS("UTF-8", kNamespaceSeparator));
    if (!parser)
        return false;
    ParseContext context{this, parser.get()};
    XML_SetUserData(parser.get(), &context);
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const char* name, const char** attributes) {
            auto* context = static_cast<ParseContext*>(data);
            context->reader->Start(LocalName(name), attributes);
        },
        [](void* data, const char* name) {
            static_cast<ParseContext*>(data)->reader->End(LocalName(name));
        });
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const char* text, int length) {
        static_cast<ParseContext*>(data)->reader->Text(std::string_view(text, static_cast<std::size_t>(length)));
    });
    XML_SetStartDoctypeDeclHandler(parser.get(),
                                   [](void* data, const char*, const char*, const char*, int) {
                                       auto* context = static_cast<ParseContext*>(data);
                                       context->refused = true;
                                       XML_StopParser(context->parser, XML_FALSE);
                                   });
    const XML_Status status = XML_Parse(parser.get(), xml.data(), static_cast<int>(xml.size()), XML_TRUE);
    return status == XML_STATUS_OK && !context.refused;
}

const char* XmlReader::Attribute(const char** attributes, std::string_view localName)
{
    for (const char** pair = attributes; pair[0] != nullptr; pair += 2) {
        if (LocalName(pair[0]) == localName)
            return pair[1];
    }
    return nullptr;
}

}  // namespace korvane
