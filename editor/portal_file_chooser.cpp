#include "editor/portal_file_chooser.h"

#include <dbus/dbus.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "editor/portal_messages.h"

namespace DISTRHO {

namespace {

// The session bus as libdbus itself would find it, short of launching one:
// a plug-in starts no bus daemon for its host.
std::string SessionBusAddress()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && address[0] != '\0')
        return address;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] == '\0')
        return {};
    const std::string socket = std::string(runtime) + "/bus";
    struct stat info {};
    if (stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode))
        return {};
    char* escaped = dbus_address_escape_value(socket.c_str());
    if (escaped == nullptr)
        return {};
    std::string found = std::string("unix:path=") + escaped;
    dbus_free(escaped);
    return found;
}

bool SendMessage(DBusConnection* connection, DBusMessage* message, std::uint32_t* serial)
{
    if (message == nullptr)
        return false;
    dbus_uint32_t sent = 0;
    const bool queued = dbus_connection_send(connection, message, &sent);
    dbus_message_unref(message);
    if (serial != nullptr)
        *serial = sent;
    return queued;
}

bool IsFrom(DBusMessage* message, const std::string& sender)
{
    const char* from = dbus_message_get_sender(message);
    return from != nullptr && from == sender;
}

}  // namespace

PortalFileChooser::PortalFileChooser(std::chrono::steady_clock::duration patience) : patience(patience) {}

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
    const std::string address = SessionBusAddress();
    if (address.empty())
        return false;
    // A connection of the editor's own: the host's or the framework's shared
    // one must not see our messages, nor we theirs. It is opened without the
    // greeting libdbus's bus helpers wait for: a bus that accepts and never
    // answers would hold the host's window still.
    DBusError error;
    dbus_error_init(&error);
    connection = dbus_connection_open_private(address.c_str(), &error);
    dbus_error_free(&error);
    if (connection == nullptr)
        return false;
    // A session bus that goes away must not end the host.
    dbus_connection_set_exit_on_disconnect(connection, false);
    DBusMessage* hello =
        dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello");
    if (!SendMessage(connection, hello, &helloSerial)) {
        Disconnect();
        return false;
    }
    WriteOut();
    return true;
}

bool PortalFileChooser::Send(const FileRequest& fileRequest, const std::string& parent)
{
    Drop();
    if (!Connect())
        return false;
    request = fileRequest;
    parentWindow = parent;
    callSerial = 0;
    portalSender.clear();
    handle.clear();
    expectedHandle.clear();
    deadline = std::chrono::steady_clock::now() + patience;
    inFlight = true;
    if (!uniqueName.empty() && !SendCall()) {
        inFlight = false;
        return false;
    }
    return true;
}

bool PortalFileChooser::SendCall()
{
    const std::string token = "korvane" + std::to_string(++requests);
    if (!SendMessage(connection, NewFileChooserCall(request, parentWindow, token), &callSerial))
        return false;
    expectedHandle = ExpectedRequestPath(uniqueName, token);
    WriteOut();
    return true;
}

std::optional<FileAnswer> PortalFileChooser::Poll()
{
    if (connection == nullptr)
        return std::nullopt;
    dbus_connection_read_write(connection, 0);
    // Whatever else came is read and let go, so that nothing any program
    // sends us piles up while no dialog is open.
    std::optional<FileAnswer> answer;
    while (DBusMessage* message = dbus_connection_pop_message(connection)) {
        if (!answer)
            answer = Read(message);
        dbus_message_unref(message);
    }
    // A bus that went away takes the dialog's answer with it.
    if (!answer && inFlight && !dbus_connection_get_is_connected(connection))
        answer = FileAnswer{FileAnswerKind::NoDialog, {}};
    if (!dbus_connection_get_is_connected(connection))
        Disconnect();
    if (answer) {
        inFlight = false;
        return answer;
    }
    if (!inFlight)
        return std::nullopt;
    // Once the portal has taken the request, the user takes as long as they
    // like; until then the bus and the portal get only a few seconds.
    if (portalSender.empty() && std::chrono::steady_clock::now() >= deadline) {
        Drop();
        // A bus that never greeted us is no bus to try again.
        if (uniqueName.empty())
            Disconnect();
        return FileAnswer{FileAnswerKind::NoDialog, {}};
    }
    return std::nullopt;
}

std::optional<FileAnswer> PortalFileChooser::Read(DBusMessage* message)
{
    const int type = dbus_message_get_type(message);
    const std::uint32_t replyTo = dbus_message_get_reply_serial(message);
    if (uniqueName.empty() && replyTo == helloSerial && IsFrom(message, DBUS_SERVICE_DBUS)) {
        const char* name = nullptr;
        if (type != DBUS_MESSAGE_TYPE_METHOD_RETURN ||
            !dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID)) {
            // Poll lets the connection go once the messages that came are read.
            dbus_connection_close(connection);
            return inFlight ? std::optional<FileAnswer>(FileAnswer{FileAnswerKind::NoDialog, {}}) : std::nullopt;
        }
        uniqueName = name;
        // The portal sends the Response to the caller alone; an older one
        // broadcasts it, and only a match rule lets that in. No reply is
        // awaited.
        dbus_bus_add_match(connection,
                           "type='signal',interface='org.freedesktop.portal.Request',member='Response'", nullptr);
        if (inFlight && !SendCall())
            return FileAnswer{FileAnswerKind::NoDialog, {}};
        return std::nullopt;
    }
    if (!inFlight)
        return std::nullopt;
    switch (type) {
    case DBUS_MESSAGE_TYPE_METHOD_RETURN:
        if (callSerial != 0 && replyTo == callSerial && portalSender.empty()) {
            const char* path = nullptr;
            const char* sender = dbus_message_get_sender(message);
            if (sender != nullptr &&
                dbus_message_get_args(message, nullptr, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID)) {
                handle = path;
                portalSender = sender;
            }
        }
        return std::nullopt;
    case DBUS_MESSAGE_TYPE_ERROR:
        // No portal owns the name, or it would not take the request.
        if (callSerial != 0 && replyTo == callSerial)
            return FileAnswer{FileAnswerKind::NoDialog, {}};
        return std::nullopt;
    case DBUS_MESSAGE_TYPE_SIGNAL: {
        // Any program on the bus can send a Response to us: only the one
        // that took the request answers it.
        if (portalSender.empty() || !IsResponse(message) || !IsFrom(message, portalSender))
            return std::nullopt;
        const char* path = dbus_message_get_path(message);
        if (path == nullptr || path != handle)
            return std::nullopt;
        return ReadResponse(message);
    }
    default:
        return std::nullopt;
    }
}

void PortalFileChooser::WriteOut()
{
    // One pass over the socket with no wait; what is left goes out with the
    // next idle call's.
    dbus_connection_read_write(connection, 0);
}

void PortalFileChooser::Disconnect()
{
    if (connection == nullptr)
        return;
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    connection = nullptr;
    uniqueName.clear();
    helloSerial = 0;
}

void PortalFileChooser::Drop()
{
    if (!inFlight)
        return;
    inFlight = false;
    if (callSerial == 0)
        return;
    // Closes the dialog on the desktop; its answer would serve nothing now.
    const std::string& path = handle.empty() ? expectedHandle : handle;
    DBusMessage* close = dbus_message_new_method_call("org.freedesktop.portal.Desktop", path.c_str(),
                                                      "org.freedesktop.portal.Request", "Close");
    if (close == nullptr)
        return;
    dbus_message_set_no_reply(close, true);
    SendMessage(connection, close, nullptr);
    WriteOut();
}

}  // namespace DISTRHO
