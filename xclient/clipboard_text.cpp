#include "xclient/clipboard_text.h"

#include "files/little_endian.h"
#include "xclient/x_protocol.h"
#include "xclient/x_wire.h"

#include <cstdint>
#include <iterator>
#include <optional>

namespace korvane {
namespace {

constexpr std::size_t kAtomReplyBytes = xproto::kHeaderBytes;
// More types than any owner offers; a longer list is not read.
constexpr std::size_t kMaxTargetBytes = 4 * 1024;
// The text types, all UTF-8, in the order they are preferred.
constexpr const char* kTextTargets[] = {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain"};

// The first of `texts` (atoms of kTextTargets, 0 for one the server does not
// know) that the owner's list of atoms offers; 0 when it offers none.
std::uint32_t BestTextTarget(const std::string& offered, const std::uint32_t (&texts)[std::size(kTextTargets)])
{
    for (const std::uint32_t text : texts) {
        for (std::size_t at = 0; text != 0 && at + 4 <= offered.size(); at += 4) {
            if (little_endian::Get32(offered.data() + at) == text)
                return text;
        }
    }
    return 0;
}

class Transfer {
public:
    Transfer(XWire& wire, std::chrono::steady_clock::time_point until) : wire(wire), until(until) {}

    std::string Read(std::size_t maxBytes);

private:
    std::uint32_t Atom(std::uint16_t sequence)
    {
        return xproto::AtomOf(wire.ReplyTo(sequence, kAtomReplyBytes)).value_or(0);
    }
    // Asks the owner for the selection as `target`; false when it refused,
    // went away or kept its answer back.
    bool Convert(std::uint32_t target);
    // The property the owner filled, deleted as it is read; none when it is
    // not there, or longer than `maxBytes`.
    std::optional<xproto::PropertyValue> Take(std::size_t maxBytes);
    // The pieces of an incremental transfer, up to the empty one that ends it.
    std::string ReadPieces(std::size_t maxBytes);

    XWire& wire;
    std::chrono::steady_clock::time_point until;
    std::uint32_t window = 0;
    std::uint32_t clipboard = 0;
    std::uint32_t property = 0;
};

std::string Transfer::Read(std::size_t maxBytes)
{
    const std::optional<std::uint32_t> root = wire.Root();
    const std::optional<std::uint32_t> id = wire.ResourceId();
    if (!root || !id)
        return {};
    const std::uint16_t clipboardAsk = wire.Queue(xproto::InternAtomRequest("CLIPBOARD"));
    const std::uint16_t targetsAsk = wire.Queue(xproto::InternAtomRequest("TARGETS"));
    const std::uint16_t incrAsk = wire.Queue(xproto::InternAtomRequest("INCR"));
    const std::uint16_t propertyAsk = wire.Queue(xproto::InternAtomRequest("KORVANE_PASTE", true));
    std::uint16_t textAsks[std::size(kTextTargets)];
    for (std::size_t i = 0; i < std::size(kTextTargets); ++i)
        textAsks[i] = wire.Queue(xproto::InternAtomRequest(kTextTargets[i]));
    clipboard = Atom(clipboardAsk);
    const std::uint32_t targets = Atom(targetsAsk);
    const std::uint32_t incr = Atom(incrAsk);
    property = Atom(propertyAsk);
    std::uint32_t texts[std::size(kTextTargets)];
    for (std::size_t i = 0; i < std::size(kTextTargets); ++i)
        texts[i] = Atom(textAsks[i]);
    if (clipboard == 0 || targets == 0 || property == 0)
        return {};

    // Nobody to ask: a conversion would only be refused.
    const std::uint32_t owner = Atom(wire.Queue(xproto::GetSelectionOwnerRequest(clipboard)));
    if (owner == 0)
        return {};
    window = *id;
    wire.Queue(xproto::CreatePropertyWindowRequest(window, *root));
    if (!Convert(targets))
        return {};
    const std::optional<xproto::PropertyValue> offered = Take(kMaxTargetBytes);
    if (!offered || offered->format != 32)
        return {};
    const std::uint32_t target = BestTextTarget(offered->bytes, texts);
    if (target == 0 || !Convert(target))
        return {};
    const std::optional<xproto::PropertyValue> value = Take(maxBytes);
    if (!value)
        return {};
    if (incr != 0 && value->type == incr) {
        // The announcement names at least the size that the pieces add up to.
        if (value->format == 32 && value->bytes.size() >= 4 && little_endian::Get32(value->bytes.data()) > maxBytes)
            return {};
        // Deleting the announcement, as Take did, asks for the first piece.
        return ReadPieces(maxBytes);
    }
    return value->format == 8 ? value->bytes : std::string();
}

bool Transfer::Convert(std::uint32_t target)
{
    wire.Queue(xproto::ConvertSelectionRequest(window, clipboard, target, property));
    xproto::Bytes event;
    for (;;) {
        if (wire.AwaitEvent(xproto::kSelectionNotify, until, event) != XWire::EventWait::Event)
            return false;
        // Any client may send this window a notice; only the answer to this
        // conversion counts.
        const xproto::SelectionNotice notice = xproto::SelectionNoticeOf(event.data());
        if (notice.requestor == window && notice.selection == clipboard && notice.target == target)
            return notice.property == property;
    }
}

std::optional<xproto::PropertyValue> Transfer::Take(std::size_t maxBytes)
{
    const auto longs = static_cast<std::uint32_t>(maxBytes / 4 + 1);
    const std::uint16_t sequence = wire.Queue(xproto::GetPropertyRequest(window, property, 0, longs, true));
    std::optional<xproto::PropertyValue> value =
        xproto::PropertyOf(wire.ReplyTo(sequence, xproto::kHeaderBytes + std::size_t{4} * longs));
    if (!value || value->type == xproto::kAtomNone || value->bytesAfter != 0 || value->bytes.size() > maxBytes)
        return std::nullopt;
    return value;
}

std::string Transfer::ReadPieces(std::size_t maxBytes)
{
    std::string text;
    xproto::Bytes event;
    for (;;) {
        if (wire.AwaitEvent(xproto::kPropertyNotify, until, event) != XWire::EventWait::Event)
            return {};
        const xproto::PropertyNotice notice = xproto::PropertyNoticeOf(event.data());
        // The notices of this side's own deletions come too.
        if (notice.window != window || notice.atom != property || notice.deleted)
            continue;
        const std::optional<xproto::PropertyValue> piece = Take(maxBytes - text.size());
        if (!piece)
            return {};
        if (piece->bytes.empty())
            return text;
        if (piece->format != 8)
            return {};
        text += piece->bytes;
    }
}

}  // namespace

std::string ReadClipboardText(XWire& wire, std::size_t maxBytes, std::chrono::steady_clock::time_point until)
{
    return Transfer(wire, until).Read(maxBytes);
}

}  // namespace korvane
