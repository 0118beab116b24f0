#include "editor/portal_file_chooser.h"

#include <dbus/dbus.h>

#include <cstring>

#include "editor/logic/file_uri.h"

namespace DISTRHO {

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";

// libdbus aborts the process on a string that is not UTF-8; such a text is
// left out instead (the portal then shows its own default).
bool SendableText(const std::string& text)
{
    return dbus_validate_utf8(text.c_str(), nullptr);
}

// The path a portal gives the Request object: the caller's unique name
// without its ":" and with "_" for ".", then the token.
std::string ExpectedRequestPath(const char* uniqueName, const std::string& token)
{
    std::string sender = uniqueName != nullptr && uniqueName[0] == ':' ? uniqueName + 1 : "";
    for (char& c : sender)
        if (c == '.')
            c = '_';
    return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

class Appender {
public:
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
        dbus_message_iter_open_container(&iter, type, signature, &inner);
        Appender appender(inner);
        fill(appender);
        dbus_message_iter_close_container(&iter, &inner);
    }

    // The portal's "ay" for a folder: the path's bytes and a closing NUL.
    void Bytes(const std::string& bytes)
    {
        Container(DBUS_TYPE_ARRAY, DBUS_TYPE_BYTE_AS_STRING, [&](Appender& array) {
            const char* data = bytes.c_str();
            dbus_message_iter_append_fixed_array(&array.iter, DBUS_TYPE_BYTE, &data,
                                                 static_cast<int>(bytes.size() + 1));
        });
    }

    // A filter, (sa(us)): its name and its glob patterns (kind 0).
    void Filter(const FileRequest& request)
    {
        Container(DBUS_TYPE_STRUCT, nullptr, [&](Appender& filter) {
            filter.String(request.filterName);
            filter.Container(DBUS_TYPE_ARRAY, "(us)", [&](Appender& patterns) {
                for (const std::string& pattern : request.filterPatterns)
                    patterns.Container(DBUS_TYPE_STRUCT, nullptr, [&](Appender& item) {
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
    message.Container(DBUS_TYPE_ARRAY, "{sv}", [&](Appender& options) {
        options.Option("handle_token", "s", [&](Appender& value) { value.String(token); });
        if (request.save && !request.proposedName.empty() && SendableText(request.proposedName))
            options.Option("current_name", "s", [&](Appender& value) { value.String(request.proposedName); });
        if (!request.folder.empty())
            options.Option("current_folder", "ay", [&](Appender& value) { value.Bytes(request.folder); });
        if (!request.filterPatterns.empty() && SendableText(request.filterName)) {
            options.Option("filters", "a(sa(us))", [&](Appender& value) {
                value.Container(DBUS_TYPE_ARRAY, "(sa(us))", [&](Appender& filters) { filters.Filter(request); });
            });
            options.Option("current_filter", "(sa(us))", [&](Appender& value) { value.Filter(request); });
        }
    });
}

// The first URI of a Response's results, if there is one.
std::optional<std::string> FirstUri(DBusMessageIter& results)
{
    if (dbus_message_iter_get_arg_type(&results) != DBUS_TYPE_ARRAY)
        return std::nullopt;
    DBusMessageIter entries;
    dbus_message_iter_recurse(&results, &entries);
    for (; dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&entries)) {
        DBusMessageIter entry;
        dbus_message_iter_recurse(&entries, &entry);
        const char* key = nullptr;
        dbus_message_iter_get_basic(&entry, &key);
        if (std::strcmp(key, "uris") != 0 || !dbus_message_iter_next(&entry))
            continue;
        DBusMessageIter variant;
        dbus_message_iter_recurse(&entry, &variant);
        if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY)
            return std::nullopt;
        DBusMessageIter uris;
        dbus_message_iter_recurse(&variant, &uris);
        if (dbus_message_iter_get_arg_type(&uris) != DBUS_TYPE_STRING)
            return std::nullopt;
        const char* uri = nullptr;
        dbus_message_iter_get_basic(&uris, &uri);
        return std::string(uri);
    }
    return std::nullopt;
}

FileAnswer ReadResponse(DBusMessage* message)
{
    DBusMessageIter args;
    if (!dbus_message_iter_init(message, &args) || dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_UINT32)
        return {FileAnswerKind::Cancelled, {}};
    dbus_uint32_t response = 1;
    dbus_message_iter_get_basic(&args, &response);
    // 1 is a cancel, 2 a dialog ended some other way: nothing was chosen.
    if (response != 0 || !dbus_message_iter_next(&args))
        return {FileAnswerKind::Cancelled, {}};
    const std::optional<std::string> uri = FirstUri(args);
    if (!uri)
        return {FileAnswerKind::Cancelled, {}};
    std::optional<std::string> path = PathFromFileUri(*uri);
    if (!path)
        return {FileAnswerKind::Refused, {}};
    return {FileAnswerKind::Chosen, std::move(*path)};
}

}  // namespace

PortalFileChooser::~PortalFileChooser()
{
    Drop();
    Disconnect();
}

bool PortalFileChooser::Connect()
{
    if (connection != nullptr && dbus_connection_get_is_connected(connection))
        return true;
    Disconnect();
    // A connection of the editor's own: the host's or the framework's shared
    // one must not see our messages, nor we theirs.
    DBusError error;
    dbus_error_init(&error);
    connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    dbus_error_free(&error);
    if (connection == nullptr)
        return false;
    // A session bus that goes away must not end the host.
    dbus_connection_set_exit_on_disconnect(connection, false);
    // The portal sends the Response to the caller alone; an older one
    // broadcasts it, and only a match rule lets that in. No reply is awaited.
    dbus_bus_add_match(connection, "type='signal',interface='org.freedesktop.portal.Request',member='Response'",
                       nullptr);
    return true;
}

bool PortalFileChooser::Send(const FileRequest& request, const std::string& parentWindow)
{
    Drop();
    if (!Connect())
        return false;
    DBusMessage* message = dbus_message_new_method_call(kPortalName, kPortalPath, "org.freedesktop.portal.FileChooser",
                                                        request.save ? "SaveFile" : "OpenFile");
    if (message == nullptr)
        return false;
    const std::string token = "korvane" + std::to_string(++requests);
    expectedHandle = ExpectedRequestPath(dbus_bus_get_unique_name(connection), token);
    handle.clear();

    DBusMessageIter args;
    dbus_message_iter_init_append(message, &args);
    Appender appender(args);
    appender.String(parentWindow);
    appender.String(SendableText(request.title) ? request.title : std::string());
    AppendOptions(appender, request, token);

    dbus_uint32_t serial = 0;
    const bool sent = dbus_connection_send(connection, message, &serial);
    dbus_message_unref(message);
    if (!sent)
        return false;
    dbus_connection_flush(connection);
    callSerial = serial;
    inFlight = true;
    return true;
}

std::optional<FileAnswer> PortalFileChooser::Poll()
{
    if (!inFlight)
        return std::nullopt;
    dbus_connection_read_write(connection, 0);
    while (DBusMessage* message = dbus_connection_pop_message(connection)) {
        std::optional<FileAnswer> answer = Read(message);
        dbus_message_unref(message);
        if (answer) {
            inFlight = false;
            return answer;
        }
    }
    // A bus that went away takes the dialog's answer with it.
    if (!dbus_connection_get_is_connected(connection)) {
        inFlight = false;
        return FileAnswer{FileAnswerKind::NoDialog, {}};
    }
    return std::nullopt;
}

std::optional<FileAnswer> PortalFileChooser::Read(DBusMessage* message)
{
    switch (dbus_message_get_type(message)) {
    case DBUS_MESSAGE_TYPE_METHOD_RETURN:
        if (dbus_message_get_reply_serial(message) == callSerial) {
            const char* path = nullptr;
            if (dbus_message_get_args(message, nullptr, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID))
                handle = path;
        }
        return std::nullopt;
    case DBUS_MESSAGE_TYPE_ERROR:
        // No portal owns the name, or it would not take the request.
        if (dbus_message_get_reply_serial(message) == callSerial)
            return FileAnswer{FileAnswerKind::NoDialog, {}};
        return std::nullopt;
    case DBUS_MESSAGE_TYPE_SIGNAL: {
        if (!dbus_message_is_signal(message, kRequestInterface, "Response"))
            return std::nullopt;
        const char* path = dbus_message_get_path(message);
        if (path == nullptr || (path != handle && path != expectedHandle))
            return std::nullopt;
        return ReadResponse(message);
    }
    default:
        return std::nullopt;
    }
}

void PortalFileChooser::Disconnect()
{
    if (connection == nullptr)
        return;
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    connection = nullptr;
}

void PortalFileChooser::Drop()
{
    if (!inFlight)
        return;
    inFlight = false;
    // Closes the dialog on the desktop; its answer would serve nothing now.
    const std::string& request = handle.empty() ? expectedHandle : handle;
    DBusMessage* close = dbus_message_new_method_call(kPortalName, request.c_str(), kRequestInterface, "Close");
    if (close == nullptr)
        return;
    dbus_message_set_no_reply(close, true);
    dbus_connection_send(connection, close, nullptr);
    dbus_message_unref(close);
    dbus_connection_flush(connection);
}

}  // namespace DISTRHO
