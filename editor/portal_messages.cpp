/*
 * Builds the file chooser portal's OpenFile or SaveFile call and turns the portal's Response
 * signal into a FileAnswer. Appender wraps a libdbus append iterator: each nested container opens
 * a child iterator, passes a new Appender for it to a callback, then closes it, so the options
 * dictionary, byte arrays and filter structs are written depth-first in signature order. Texts
 * that are not UTF-8 are left out or sent empty before libdbus sees them. On the reading side,
 * IsResponse checks the signal's shape first, so ReadResponse and FirstUri can walk the arguments
 * without checking the outer types again.
 */
#include "editor/portal_messages.h"

#include <dbus/dbus.h>

#include <cstring>
#include <optional>

#include "editor/logic/file_uri.h"

namespace DISTRHO {

namespace {

// The object the FileChooser interface is called on; the bus name it goes to is the portal's
// unique name, passed in by the caller.
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";

// libdbus aborts the process on a string that is not UTF-8; such a text is
// left out instead (the portal then shows its own default).
bool SendableText(const std::string& text)
{
    return dbus_validate_utf8(text.c_str(), nullptr);
}

class Appender {
public:
    // Only a reference is kept: whatever is appended lands in the container that iterator
    // currently writes, and the iterator must outlive this Appender.
    explicit Appender(DBusMessageIter& iter) : iter(iter) {}

    void String(const std::string& text)
    {
        const char* value = text.c_str();
        dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &value);
    }

    // One a{sv} entry whose value is built by `fill` inside a variant of
    // `signature`.
    template <typename Fill>
    void Option(const char* key, const char* signature, Fill fill)
    {
        DBusMessageIter entry;
        DBusMessageIter variant;
        // Containers close in the reverse order they opened, variant before entry; the `signature`
        // given for the variant must match what `fill` writes, for example "ay" for Bytes.
        dbus_message_iter_open_container(&iter, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
        dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
        Appender inner(variant);
        fill(inner);
        dbus_message_iter_close_container(&entry, &variant);
        dbus_message_iter_close_container(&iter, &entry);
    }

    template <typename Fill>
    void Container(int type, const char* signature, Fill fill)
    {
        DBusMessageIter inner;
        // Struct containers take a null signature; arrays take their element's signature.
        dbus_message_iter_open_container(&iter, type, signature, &inner);
        Appender appender(inner);
        fill(appender);
        dbus_message_iter_close_container(&iter, &inner);
    }

    // The portal's "ay" for a path: its bytes and a closing NUL.
    void Bytes(const std::string& bytes)
    {
        Container(DBUS_TYPE_ARRAY, DBUS_TYPE_BYTE_AS_STRING, [&](Appender& array) {
            const char* data = bytes.c_str();
            // The length counts the NUL that c_str() ends with, so "/tmp" goes out as 5 bytes.
            dbus_message_iter_append_fixed_array(&array.iter, DBUS_TYPE_BYTE, &data,
                                                 static_cast<int>(bytes.size() + 1));
        });
    }

    // A filter, (sa(us)): its name and its glob patterns (kind 0).
    void Filter(const FileRequest& request)
    {
        // A request carries one filter: filterName with all of filterPatterns.
        Container(DBUS_TYPE_STRUCT, nullptr, [&](Appender& filter) {
            filter.String(request.filterName);
            filter.Container(DBUS_TYPE_ARRAY, "(us)", [&](Appender& patterns) {
                for (const std::string& pattern : request.filterPatterns)
                    patterns.Container(DBUS_TYPE_STRUCT, nullptr, [&](Appender& item) {
                        // Every pattern is sent as kind 0, such as "*.wav".
                        const dbus_uint32_t glob = 0;
                        dbus_message_iter_append_basic(&item.iter, DBUS_TYPE_UINT32, &glob);
                        item.String(pattern);
                    });
            });
        });
    }

    DBusMessageIter& iter;
};

void AppendOptions(Appender& message, const FileRequest& request, const std::string& token)
{
    // The options dictionary, the call's third argument after the parent window and the title.
    message.Container(DBUS_TYPE_ARRAY, "{sv}", [&](Appender& options) {
        options.Option("handle_token", "s", [&](Appender& value) { value.String(token); });
        // An existing file offered again: the chooser asks itself before
        // it lets the user replace it.
        if (request.save && !request.existingFile.empty())
            options.Option("current_file", "ay", [&](Appender& value) { value.Bytes(request.existingFile); });
        else if (request.save && !request.proposedName.empty() && SendableText(request.proposedName))
            options.Option("current_name", "s", [&](Appender& value) { value.String(request.proposedName); });
        // The folder is offered for open and save alike, only when it is not empty.
        if (!request.folder.empty())
            options.Option("current_folder", "ay", [&](Appender& value) { value.Bytes(request.folder); });
        // A filter name that is not UTF-8 drops both the filter list and current_filter, not just
        // the name.
        if (!request.filterPatterns.empty() && SendableText(request.filterName)) {
            options.Option("filters", "a(sa(us))", [&](Appender& value) {
                value.Container(DBUS_TYPE_ARRAY, "(sa(us))", [&](Appender& filters) { filters.Filter(request); });
            });
            // The same single struct again, so the one filter offered is also the one selected.
            options.Option("current_filter", "(sa(us))", [&](Appender& value) { value.Filter(request); });
        }
    });
}

// The first URI of a Response's results, if there is one. The results are
// a{sv} (IsResponse made sure); the variant of "uris" may hold anything.
std::optional<std::string> FirstUri(DBusMessageIter& results)
{
    DBusMessageIter entries;
    dbus_message_iter_recurse(&results, &entries);
    for (; dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&entries)) {
        DBusMessageIter entry;
        dbus_message_iter_recurse(&entries, &entry);
        const char* key = nullptr;
        // The key is a string: the "ua{sv}" signature checked by IsResponse guarantees it.
        dbus_message_iter_get_basic(&entry, &key);
        // Entries with any other key are skipped; next steps from the key to its variant.
        if (std::strcmp(key, "uris") != 0 || !dbus_message_iter_next(&entry))
            continue;
        DBusMessageIter variant;
        dbus_message_iter_recurse(&entry, &variant);
        // A "uris" that is not an array ends the search with no URI rather than looking at later
        // entries.
        if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY)
            return std::nullopt;
        DBusMessageIter uris;
        dbus_message_iter_recurse(&variant, &uris);
        // An empty array gives no string here, so it counts as no URI. Only the first string is
        // read: of two URIs, the second is ignored.
        if (dbus_message_iter_get_arg_type(&uris) != DBUS_TYPE_STRING)
            return std::nullopt;
        const char* uri = nullptr;
        dbus_message_iter_get_basic(&uris, &uri);
        return std::string(uri);
    }
    return std::nullopt;
}

}  // namespace

DBusMessage* NewFileChooserCall(const FileRequest& request, const std::string& parentWindow,
                                const std::string& token, const std::string& portal)
{
    // The method is SaveFile when request.save is set, OpenFile otherwise.
    DBusMessage* message = dbus_message_new_method_call(portal.c_str(), kPortalPath, "org.freedesktop.portal.FileChooser",
                                                        request.save ? "SaveFile" : "OpenFile");
    if (message == nullptr)
        return nullptr;
    DBusMessageIter args;
    dbus_message_iter_init_append(message, &args);
    Appender appender(args);
    appender.String(parentWindow);
    // A title that is not UTF-8 is sent as an empty string rather than left out, since the
    // argument itself is positional.
    appender.String(SendableText(request.title) ? request.title : std::string());
    AppendOptions(appender, request, token);
    return message;
}

bool IsResponse(DBusMessage* message)
{
    return dbus_message_is_signal(message, "org.freedesktop.portal.Request", "Response") &&
           dbus_message_has_signature(message, "ua{sv}");
}

FileAnswer ReadResponse(DBusMessage* message)
{
    DBusMessageIter args;
    dbus_message_iter_init(message, &args);
    dbus_uint32_t response = 1;
    dbus_message_iter_get_basic(&args, &response);
    // args now points at the results dictionary.
    dbus_message_iter_next(&args);
    // 1 is the user's cancel; 2 (the portal failed) and any other code are
    // a dialog that could not serve, whose request fails.
    if (response == 1)
        return {FileAnswerKind::Cancelled, {}};
    if (response != 0)
        return {FileAnswerKind::Refused, {}};
    const std::optional<std::string> uri = FirstUri(args);
    // A success code with no URI in the results is treated as a cancel.
    if (!uri)
        return {FileAnswerKind::Cancelled, {}};
    std::optional<std::string> path = PathFromFileUri(*uri);
    // A URI that PathFromFileUri cannot turn into a path fails the request instead of being handed
    // on.
    if (!path)
        return {FileAnswerKind::Refused, {}};
    return {FileAnswerKind::Chosen, std::move(*path)};
}

}  // namespace DISTRHO
