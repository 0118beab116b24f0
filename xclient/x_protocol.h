#pragma once

// The few X requests of the host-window probe, of the editor's pointer
// watch and of its paste, and the reading of their answers and events. Every count and length in an
// answer comes from the server and is checked against the bytes the answer
// holds before anything is read by it. Everything travels in little-endian
// order, which the setup request asks for.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane::xproto {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kAtomNone = 0;
constexpr std::uint32_t kAtomAtom = 4;
constexpr std::uint32_t kAtomCardinal = 6;
constexpr std::uint32_t kAtomString = 31;
constexpr std::uint32_t kAtomWmName = 39;
constexpr std::uint8_t kMapStateViewable = 2;

// Every answer starts with 32 bytes; a reply says in them how many more follow.
constexpr std::size_t kHeaderBytes = 32;

// Event codes, as an event's first byte holds them without the bit that
// marks one another client sent.
constexpr std::uint8_t kPropertyNotify = 28;
constexpr std::uint8_t kSelectionNotify = 31;

Bytes SetupRequest(const std::string& authName, const std::string& authData);
// Asks only for an atom that exists, unless `create`.
Bytes InternAtomRequest(const std::string& name, bool create = false);
// `remove` deletes the property once the reply holds all of it.
Bytes GetPropertyRequest(std::uint32_t window, std::uint32_t property, std::uint32_t type,
                         std::uint32_t longLength, bool remove = false);
Bytes GetSelectionOwnerRequest(std::uint32_t selection);
// Asks the owner of `selection` to put it into `property` of `requestor` as `target`.
Bytes ConvertSelectionRequest(std::uint32_t requestor, std::uint32_t selection, std::uint32_t target,
                              std::uint32_t property);
// An unmapped input-only child of `parent` that hears of changes to its
// properties.
Bytes CreatePropertyWindowRequest(std::uint32_t window, std::uint32_t parent);
Bytes GetWindowAttributesRequest(std::uint32_t window);
Bytes GetGeometryRequest(std::uint32_t window);
Bytes QueryTreeRequest(std::uint32_t window);
Bytes QueryPointerRequest(std::uint32_t window);

// The first 8 bytes of the server's setup answer.
struct SetupHead {
    std::uint8_t status = 0;  // 1 accepted, 0 refused, 2 asks for more authentication
    std::size_t bodyBytes = 0;
};
SetupHead ReadSetupHead(const std::uint8_t* head);
// The root of the first screen in the body of an accepted setup; none when
// the setup lists no screen or is too short for what it claims.
std::optional<std::uint32_t> FirstRoot(const Bytes& body);
// The first id the client may give a resource of its own; none when the
// body is too short or the server grants no ids.
std::optional<std::uint32_t> FirstResourceId(const Bytes& body);

// The kind of a 32-byte answer head and, for a reply or an error, the low 16
// bits of the sequence number of the request it answers.
enum class AnswerKind { Reply, Error, Event };
AnswerKind KindOf(const std::uint8_t* head);
std::uint16_t SequenceOf(const std::uint8_t* head);
// The bytes after the head: those of a reply, and those of the generic
// event, the one event whose length is not fixed.
std::uint64_t TailBytes(const std::uint8_t* head);

// Readers of whole replies (head and tail); each answers nothing when the
// reply is too short for what it claims.
std::optional<std::uint32_t> AtomOf(const Bytes& reply);
struct PropertyValue {
    std::uint8_t format = 0;
    std::uint32_t type = kAtomNone;
    // What is left of the property beyond the bytes read.
    std::uint32_t bytesAfter = 0;
    std::string bytes;
};
std::optional<PropertyValue> PropertyOf(const Bytes& reply);
std::optional<std::uint8_t> MapStateOf(const Bytes& reply);
// Width times height.
std::optional<std::int64_t> AreaOf(const Bytes& reply);
std::optional<std::vector<std::uint32_t>> ChildrenOf(const Bytes& reply);
// Where the pointer is relative to the window asked about; the place means
// nothing when the pointer is on another screen.
struct PointerPlace {
    bool sameScreen = false;
    std::int16_t x = 0;
    std::int16_t y = 0;
};
std::optional<PointerPlace> PointerOf(const Bytes& reply);
// The root and the parent of the window a QueryTree reply answers for.
struct TreeLinks {
    std::uint32_t root = 0;
    std::uint32_t parent = 0;
};
std::optional<TreeLinks> TreeLinksOf(const Bytes& reply);

// Readers of 32-byte events.
struct SelectionNotice {
    std::uint32_t requestor = 0;
    std::uint32_t selection = 0;
    std::uint32_t target = 0;
    // None when the owner refused, or there was none.
    std::uint32_t property = kAtomNone;
};
SelectionNotice SelectionNoticeOf(const std::uint8_t* event);
struct PropertyNotice {
    std::uint32_t window = 0;
    std::uint32_t atom = 0;
    bool deleted = false;
};
PropertyNotice PropertyNoticeOf(const std::uint8_t* event);

}  // namespace korvane::xproto
