/*
 * Encodes core X11 requests as little-endian byte strings and decodes fields of replies and events
 * at their fixed protocol offsets. Builders append fields through Put8, Put16 and Put32 and pad
 * strings to four bytes, because every request length is counted in 4-byte units. Readers of a
 * whole reply return nothing unless Holds finds the field inside it, so a short reply yields no
 * value instead of a read past its end. Readers given a raw pointer check nothing, so the caller
 * must pass a full head or event.
 */
#include "xclient/x_protocol.h"

#include "files/little_endian.h"

namespace korvane::xproto {
namespace {

// Request major opcodes of the core protocol; kGenericEvent is an event code, not a request.
constexpr std::uint8_t kCreateWindow = 1;
constexpr std::uint8_t kInternAtom = 16;
constexpr std::uint8_t kGetSelectionOwner = 23;
constexpr std::uint8_t kConvertSelection = 24;
constexpr std::uint8_t kGetProperty = 20;
constexpr std::uint8_t kGetWindowAttributes = 3;
constexpr std::uint8_t kGetGeometry = 14;
constexpr std::uint8_t kQueryTree = 15;
constexpr std::uint8_t kQueryPointer = 38;
constexpr std::uint8_t kGenericEvent = 35;

// Rounds up to a multiple of four, for example 5 to 8, while 8 stays 8.
std::size_t Padded(std::size_t size) { return (size + 3) & ~std::size_t{3}; }

using little_endian::Get16;
using little_endian::Get32;
using little_endian::Put16;
using little_endian::Put32;

void Put8(Bytes& out, std::uint8_t value) { out.push_back(value); }
void PutPadded(Bytes& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    // The padding bytes are zeros.
    out.resize(out.size() + Padded(text.size()) - text.size(), 0);
}

// A request of one window or atom argument, and no other.
Bytes WindowRequest(std::uint8_t opcode, std::uint32_t window)
{
    Bytes out;
    Put8(out, opcode);
    Put8(out, 0);
    // Two units make 8 bytes: opcode, an unused byte, this length and the one 32-bit id.
    Put16(out, 2);
    Put32(out, window);
    return out;
}

// A reply reader looks at `size` bytes from `offset` only when they are
// there.
bool Holds(const Bytes& reply, std::size_t offset, std::size_t size)
{
    return reply.size() >= kHeaderBytes && offset <= reply.size() && size <= reply.size() - offset;
}

}  // namespace

Bytes SetupRequest(const std::string& authName, const std::string& authData)
{
    Bytes out;
    // The byte 'l' asks the server to speak little-endian for the whole connection, matching Put16
    // and Put32.
    Put8(out, 'l');
    Put8(out, 0);
    // Protocol major version 11, minor 0.
    Put16(out, 11);
    Put16(out, 0);
    Put16(out, static_cast<std::uint16_t>(authName.size()));
    Put16(out, static_cast<std::uint16_t>(authData.size()));
    Put16(out, 0);
    PutPadded(out, authName);
    PutPadded(out, authData);
    return out;
}

Bytes InternAtomRequest(const std::string& name, bool create)
{
    Bytes out;
    Put8(out, kInternAtom);
    Put8(out, create ? 0 : 1);  // only if it exists
    // For example "_NET_WM_PID" has 11 bytes, padded to 12, so the length is 2 + 3 = 5 units.
    Put16(out, static_cast<std::uint16_t>(2 + Padded(name.size()) / 4));
    Put16(out, static_cast<std::uint16_t>(name.size()));
    Put16(out, 0);
    PutPadded(out, name);
    return out;
}

Bytes GetPropertyRequest(std::uint32_t window, std::uint32_t property, std::uint32_t type,
                         std::uint32_t longLength, bool remove)
{
    Bytes out;
    Put8(out, kGetProperty);
    Put8(out, remove ? 1 : 0);
    // Six units are the 24 bytes of a GetProperty request.
    Put16(out, 6);
    Put32(out, window);
    Put32(out, property);
    Put32(out, type);
    // Long offset 0, so the value is read from its start.
    Put32(out, 0);
    Put32(out, longLength);
    return out;
}

Bytes GetSelectionOwnerRequest(std::uint32_t selection) { return WindowRequest(kGetSelectionOwner, selection); }

Bytes ConvertSelectionRequest(std::uint32_t requestor, std::uint32_t selection, std::uint32_t target,
                              std::uint32_t property)
{
    Bytes out;
    Put8(out, kConvertSelection);
    Put8(out, 0);
    Put16(out, 6);
    Put32(out, requestor);
    Put32(out, selection);
    Put32(out, target);
    Put32(out, property);
    Put32(out, 0);  // the current time
    return out;
}

Bytes CreatePropertyWindowRequest(std::uint32_t window, std::uint32_t parent)
{
    constexpr std::uint16_t kInputOnly = 2;
    // Value-mask bit 11 selects the event mask, so the value list holds exactly one entry,
    // PropertyChange.
    constexpr std::uint32_t kEventMaskValue = 1u << 11;
    constexpr std::uint32_t kPropertyChangeMask = 1u << 22;
    Bytes out;
    Put8(out, kCreateWindow);
    Put8(out, 0);  // an input-only window has no depth
    // Nine units: the 32 fixed bytes plus the single value.
    Put16(out, 9);
    Put32(out, window);
    Put32(out, parent);
    Put16(out, 0);
    Put16(out, 0);
    // A 1 by 1 window at 0,0 with no border, class InputOnly.
    Put16(out, 1);
    Put16(out, 1);
    Put16(out, 0);
    Put16(out, kInputOnly);
    Put32(out, 0);  // the parent's visual
    Put32(out, kEventMaskValue);
    Put32(out, kPropertyChangeMask);
    return out;
}

Bytes GetWindowAttributesRequest(std::uint32_t window) { return WindowRequest(kGetWindowAttributes, window); }
Bytes GetGeometryRequest(std::uint32_t window) { return WindowRequest(kGetGeometry, window); }
Bytes QueryTreeRequest(std::uint32_t window) { return WindowRequest(kQueryTree, window); }
Bytes QueryPointerRequest(std::uint32_t window) { return WindowRequest(kQueryPointer, window); }

SetupHead ReadSetupHead(const std::uint8_t* head)
{
    // The length at byte 6 counts 4-byte units of what follows the 8-byte head; for example 25
    // gives 100 bytes.
    return {head[0], std::size_t{4} * Get16(head + 6)};
}

std::optional<std::uint32_t> FirstRoot(const Bytes& body)
{
    // Offsets in the body, which follows the 8-byte head.
    constexpr std::size_t kVendorLength = 16;
    constexpr std::size_t kScreenCount = 20;
    constexpr std::size_t kFormatCount = 21;
    constexpr std::size_t kVendor = 32;
    constexpr std::size_t kFormatBytes = 8;
    // Vendor length, screen count and format count sit at body offsets 16, 20 and 21, and the
    // vendor string starts at 32.
    if (body.size() < kVendor || body[kScreenCount] == 0)
        return std::nullopt;
    const std::size_t screen =
        kVendor + Padded(Get16(body.data() + kVendorLength)) + kFormatBytes * body[kFormatCount];
    if (screen + 4 > body.size())
        return std::nullopt;
    return Get32(body.data() + screen);
}

std::optional<std::uint32_t> FirstResourceId(const Bytes& body)
{
    constexpr std::size_t kIdBase = 4;
    constexpr std::size_t kIdMask = 8;
    if (body.size() < kIdMask + 4)
        return std::nullopt;
    // For example base 0x04000000 with mask 0x001FFFFF yields 0x04000001.
    const std::uint32_t mask = Get32(body.data() + kIdMask);
    // A zero mask leaves no bits for ids, so no id is given.
    if (mask == 0)
        return std::nullopt;
    // The lowest bit of the mask numbers the first id.
    return Get32(body.data() + kIdBase) | (mask & (~mask + 1));
}

AnswerKind KindOf(const std::uint8_t* head)
{
    // First byte 1 is a reply, 0 an error, and any other value an event, including sent events
    // with the high bit set.
    return head[0] == 1 ? AnswerKind::Reply : head[0] == 0 ? AnswerKind::Error : AnswerKind::Event;
}

std::uint16_t SequenceOf(const std::uint8_t* head) { return Get16(head + 2); }

std::uint64_t TailBytes(const std::uint8_t* head)
{
    // Replies and GenericEvents, whose code is also matched with the sent bit masked off, carry a
    // length at byte 4 in 4-byte units; errors and other events have none. The 64-bit result
    // cannot overflow four times a 32-bit count.
    const bool sized = head[0] == 1 || (head[0] & 0x7f) == kGenericEvent;
    return sized ? std::uint64_t{4} * Get32(head + 4) : 0;
}

std::optional<std::uint32_t> AtomOf(const Bytes& reply)
{
    if (!Holds(reply, 8, 4))
        return std::nullopt;
    return Get32(reply.data() + 8);
}

std::optional<PropertyValue> PropertyOf(const Bytes& reply)
{
    if (!Holds(reply, 0, kHeaderBytes))
        return std::nullopt;
    const std::uint8_t format = reply[1];
    if (format != 0 && format != 8 && format != 16 && format != 32)
        return std::nullopt;
    // In units of the format: up to four times the bytes it names.
    const std::uint64_t size = std::uint64_t{Get32(reply.data() + 16)} * (format / 8);
    // The value must lie wholly in the bytes after the head.
    if (size > reply.size() - kHeaderBytes)
        return std::nullopt;
    const auto* value = reinterpret_cast<const char*>(reply.data() + kHeaderBytes);
    // Bytes 8 and 12 are the reply's type and bytes-after fields.
    return PropertyValue{format, Get32(reply.data() + 8), Get32(reply.data() + 12),
                         std::string(value, static_cast<std::size_t>(size))};
}

std::optional<std::uint8_t> MapStateOf(const Bytes& reply)
{
    // Byte 26 of a GetWindowAttributes reply is the map state.
    if (!Holds(reply, 26, 1))
        return std::nullopt;
    return reply[26];
}

std::optional<std::int64_t> AreaOf(const Bytes& reply)
{
    if (!Holds(reply, 16, 4))
        return std::nullopt;
    // Width and height are the 16-bit fields at 16 and 18; their product, at most 65535 squared,
    // fits easily in 64 bits.
    return std::int64_t{Get16(reply.data() + 16)} * Get16(reply.data() + 18);
}

std::optional<std::vector<std::uint32_t>> ChildrenOf(const Bytes& reply)
{
    if (!Holds(reply, 16, 2))
        return std::nullopt;
    const std::size_t count = Get16(reply.data() + 16);
    // The ids follow the head, 4 bytes each; for example a count of 3 needs 12 bytes there.
    if (!Holds(reply, kHeaderBytes, 4 * count))
        return std::nullopt;
    std::vector<std::uint32_t> children(count);
    for (std::size_t i = 0; i < count; ++i)
        children[i] = Get32(reply.data() + kHeaderBytes + 4 * i);
    return children;
}

std::optional<PointerPlace> PointerOf(const Bytes& reply)
{
    if (!Holds(reply, 20, 4))
        return std::nullopt;
    // Byte 1 is the same-screen flag and bytes 20 and 22 the signed root coordinates.
    return PointerPlace{reply[1] != 0, static_cast<std::int16_t>(Get16(reply.data() + 20)),
                        static_cast<std::int16_t>(Get16(reply.data() + 22))};
}

std::optional<TreeLinks> TreeLinksOf(const Bytes& reply)
{
    if (!Holds(reply, 8, 8))
        return std::nullopt;
    // Root at byte 8, parent at byte 12 of a QueryTree reply.
    return TreeLinks{Get32(reply.data() + 8), Get32(reply.data() + 12)};
}

SelectionNotice SelectionNoticeOf(const std::uint8_t* event)
{
    // SelectionNotify carries requestor, selection, target and property at 8, 12, 16 and 20.
    return {Get32(event + 8), Get32(event + 12), Get32(event + 16), Get32(event + 20)};
}

PropertyNotice PropertyNoticeOf(const std::uint8_t* event)
{
    // State byte 1 in a PropertyNotify means the property was deleted.
    return {Get32(event + 4), Get32(event + 8), event[16] == 1};
}

}  // namespace korvane::xproto
