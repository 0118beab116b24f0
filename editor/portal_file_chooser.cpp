#include "editor/portal_file_chooser.h"

#include <dbus/dbus.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "editor/portal_bus_opening.h"
#include "editor/portal_messages.h"

namespace DISTRHO {

namespace {

// Calls given up on whose late replies are still watched for; a portal
// that never replies must not make the list grow.
constexpr std::size_t kMaxAbandoned = 8;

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

// A call to the bus itself about the portal's name.
DBusMessage* NewBusCall(const char* member, bool withFlags)
{
    DBusMessage* call = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, member);
    if (call == nullptr)
        return nullptr;
    const char* name = kPortalBusName;
    const dbus_uint32_t flags = 0;
    const bool built = withFlags ? dbus_message_append_args(call, DBUS_TYPE_STRING, &name, DBUS_TYPE_UINT32, &flags,
                                                            DBUS_TYPE_INVALID)
                                 : dbus_message_append_args(call, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
    if (!built) {
        dbus_message_unref(call);
        return nullptr;
    }
    return call;
}

// The sender is set by the bus, so no program can pass for another.
bool IsFrom(DBusMessage* message, const std::string& sender)
{
    const char* from = dbus_message_get_sender(message);
    return from != nullptr && from == sender;
}

std::optional<std::string> ObjectPath(DBusMessage* message)
{
    const char* path = nullptr;
    if (!dbus_message_get_args(message, nullptr, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID))
        return std::nullopt;
    return std::string(path);
}

// The bus's word that `name` has left it.
bool TellsLeaving(DBusMessage* message, const std::string& name)
{
    const char* owned = nullptr;
    const char* before = nullptr;
    const char* after = nullptr;
    return dbus_message_is_signal(message, DBUS_INTERFACE_DBUS, "NameOwnerChanged") &&
           IsFrom(message, DBUS_SERVICE_DBUS) &&
           dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &owned, DBUS_TYPE_STRING, &before,
                                 DBUS_TYPE_STRING, &after, DBUS_TYPE_INVALID) &&
           name == owned && after[0] == '\0';
}

std::string LeavingRule(const std::string& name)
{
    return "type='signal',sender='" DBUS_SERVICE_DBUS "',interface='" DBUS_INTERFACE_DBUS
           "',member='NameOwnerChanged',arg0='" +
           name + "'";
}

const FileAnswer kNoDialog{FileAnswerKind::NoDialog, {}};
const FileAnswer kDialogLost{FileAnswerKind::Refused, {}};

}  // namespace

PortalFileChooser::PortalFileChooser(std::chrono::steady_clock::duration patience,
                                     std::chrono::steady_clock::duration replyTimeout)
    : patience(patience), replyTimeout(replyTimeout)
{
}

PortalFileChooser::~PortalFileChooser()
{
    // A dialog whose reply has not come is closed by the portal when our
    // connection goes.
    Drop();
    Disconnect();
}

bool PortalFileChooser::Connect()
{
    if (connection != nullptr && dbus_connection_get_is_connected(connection))
        return true;
    Disconnect();
    if (opening != nullptr)
        return true;
    const std::string address = SessionBusAddress();
    if (address.empty())
        return false;
    // A connection of the editor's own: the host's or the framework's shared
    // one must not see our messages, nor we theirs. It is greeted from Poll,
    // not as libdbus's bus helpers do, which wait for the answer.
    opening = BusOpening::Start(address);
    return opening != nullptr;
}

std::optional<FileAnswer> PortalFileChooser::NoDialogIfAsked() const
{
    return inFlight ? std::optional<FileAnswer>(kNoDialog) : std::nullopt;
}

std::optional<FileAnswer> PortalFileChooser::Adopt()
{
    DBusConnection* opened = nullptr;
    switch (opening->Take(&opened)) {
    case BusOpening::State::Connecting:
        return std::nullopt;
    case BusOpening::State::Failed:
        opening.reset();
        return NoDialogIfAsked();
    case BusOpening::State::Open:
        break;
    }
    opening.reset();
    connection = opened;
    DBusMessage* hello =
        dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello");
    if (!SendMessage(connection, hello, &helloSerial)) {
        Disconnect();
        return NoDialogIfAsked();
    }
    WriteOut();
    return std::nullopt;
}

bool PortalFileChooser::Send(const FileRequest& fileRequest, const std::string& parent)
{
    Drop();
    if (!Connect())
        return false;
    request = fileRequest;
    parentWindow = parent;
    ownerSerial = 0;
    startSerial = 0;
    startAsked = false;
    portal.clear();
    callSerial = 0;
    handle.clear();
    earlyResponse.reset();
    deadline = std::chrono::steady_clock::now() + patience;
    inFlight = true;
    if (!uniqueName.empty() && !AskOwner()) {
        inFlight = false;
        return false;
    }
    return true;
}

bool PortalFileChooser::AskOwner()
{
    if (!SendMessage(connection, NewBusCall("GetNameOwner", false), &ownerSerial))
        return false;
    WriteOut();
    return true;
}

bool PortalFileChooser::SendCall()
{
    const std::string token = "korvane" + std::to_string(++requests);
    if (!SendMessage(connection, NewFileChooserCall(request, parentWindow, token, portal), &callSerial))
        return false;
    WriteOut();
    return true;
}

std::optional<FileAnswer> PortalFileChooser::Poll()
{
    std::optional<FileAnswer> answer = opening != nullptr ? Adopt() : std::nullopt;
    if (answer)
        inFlight = false;
    if (connection != nullptr) {
        dbus_connection_read_write(connection, 0);
        // Whatever else came is read and let go, so that nothing any program
        // sends us piles up while no dialog is open.
        while (DBusMessage* message = dbus_connection_pop_message(connection)) {
            if (std::optional<FileAnswer> read = Read(message); read && !answer) {
                answer = std::move(read);
                inFlight = false;
            }
            dbus_message_unref(message);
        }
        if (!dbus_connection_get_is_connected(connection)) {
            // A bus that went away takes the dialog's answer with it.
            if (!answer && inFlight)
                answer = kNoDialog;
            inFlight = false;
            Disconnect();
        }
    }
    if (answer || !inFlight)
        return answer;
    // Once the portal has taken the request, the user takes as long as they
    // like; until then the bus and the portal have their deadline.
    if (handle.empty() && std::chrono::steady_clock::now() >= deadline) {
        Drop();
        // A bus that never greeted us is no bus to try again.
        if (uniqueName.empty())
            Disconnect();
        return kNoDialog;
    }
    return std::nullopt;
}

std::optional<FileAnswer> PortalFileChooser::Read(DBusMessage* message)
{
    const int type = dbus_message_get_type(message);
    const std::uint32_t replyTo = dbus_message_get_reply_serial(message);
    if (replyTo != 0 && (replyTo == helloSerial || replyTo == ownerSerial || replyTo == startSerial) &&
        IsFrom(message, DBUS_SERVICE_DBUS))
        return ReadBusAnswer(message);
    if (type == DBUS_MESSAGE_TYPE_METHOD_RETURN)
        CloseAbandoned(message);
    if (!inFlight || callSerial == 0)
        return std::nullopt;
    switch (type) {
    case DBUS_MESSAGE_TYPE_METHOD_RETURN:
        if (replyTo == callSerial && handle.empty() && IsFrom(message, portal))
            return ReadPortalReply(message);
        return std::nullopt;
    case DBUS_MESSAGE_TYPE_ERROR:
        // The portal would not take the request, or the bus tells that it
        // went away.
        if (replyTo == callSerial && (IsFrom(message, portal) || IsFrom(message, DBUS_SERVICE_DBUS)))
            return kNoDialog;
        return std::nullopt;
    case DBUS_MESSAGE_TYPE_SIGNAL: {
        // A portal that restarts or crashes takes its dialog along; the
        // one that may take its name after it knows nothing of it.
        if (TellsLeaving(message, portal))
            return handle.empty() ? kNoDialog : kDialogLost;
        if (!IsResponse(message) || !IsFrom(message, portal))
            return std::nullopt;
        const char* path = dbus_message_get_path(message);
        if (path == nullptr)
            return std::nullopt;
        if (handle.empty()) {
            earlyResponse.emplace(path, ReadResponse(message));
            return std::nullopt;
        }
        if (path != handle)
            return std::nullopt;
        return ReadResponse(message);
    }
    default:
        return std::nullopt;
    }
}

std::optional<FileAnswer> PortalFileChooser::ReadBusAnswer(DBusMessage* message)
{
    const std::uint32_t replyTo = dbus_message_get_reply_serial(message);
    const bool returned = dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_METHOD_RETURN;
    const char* name = nullptr;
    if (replyTo == helloSerial) {
        if (!uniqueName.empty())
            return std::nullopt;
        if (!returned || !dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID)) {
            // Poll lets the connection go once the messages that came are read.
            dbus_connection_close(connection);
            return NoDialogIfAsked();
        }
        uniqueName = name;
        // The portal sends the Response to the caller alone; an older one
        // broadcasts it, and only a match rule lets that in. No reply is
        // awaited.
        dbus_bus_add_match(connection,
                           "type='signal',interface='org.freedesktop.portal.Request',member='Response'", nullptr);
        if (inFlight && !AskOwner())
            return kNoDialog;
        return std::nullopt;
    }
    if (!inFlight)
        return std::nullopt;
    if (replyTo == startSerial) {
        startSerial = 0;
        if (!returned || !AskOwner())
            return kNoDialog;
        return std::nullopt;
    }
    ownerSerial = 0;
    // The bus answers; the portal, which it may have to start first, gets
    // as long as libdbus gives any reply.
    if (!startAsked)
        deadline = std::chrono::steady_clock::now() + replyTimeout;
    if (returned && dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID)) {
        portal = name;
        WatchPortal();
        return SendCall() ? std::nullopt : std::optional<FileAnswer>(kNoDialog);
    }
    // No program owns the name yet: the bus starts the portal where the
    // desktop has it start on demand, and tells when it may not.
    if (startAsked)
        return kNoDialog;
    startAsked = true;
    if (!SendMessage(connection, NewBusCall("StartServiceByName", true), &startSerial))
        return kNoDialog;
    WriteOut();
    return std::nullopt;
}

std::optional<FileAnswer> PortalFileChooser::ReadPortalReply(DBusMessage* message)
{
    std::optional<std::string> path = ObjectPath(message);
    if (!path)
        return std::nullopt;
    handle = std::move(*path);
    std::optional<FileAnswer> answer;
    if (earlyResponse && earlyResponse->first == handle)
        answer = std::move(earlyResponse->second);
    earlyResponse.reset();
    return answer;
}

void PortalFileChooser::CloseAbandoned(DBusMessage* message)
{
    const std::uint32_t replyTo = dbus_message_get_reply_serial(message);
    const auto late = std::find_if(abandoned.begin(), abandoned.end(), [&](const Abandoned& call) {
        return call.serial == replyTo && IsFrom(message, call.portal);
    });
    if (late == abandoned.end())
        return;
    if (const std::optional<std::string> path = ObjectPath(message))
        Close(late->portal, *path);
    abandoned.erase(late);
}

// Asked before the call goes out, so that the bus tells of the portal
// leaving whenever it leaves after the call. No reply is awaited.
void PortalFileChooser::WatchPortal()
{
    if (portal == watchedPortal)
        return;
    if (!watchedPortal.empty())
        dbus_bus_remove_match(connection, LeavingRule(watchedPortal).c_str(), nullptr);
    dbus_bus_add_match(connection, LeavingRule(portal).c_str(), nullptr);
    watchedPortal = portal;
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
    watchedPortal.clear();
    helloSerial = 0;
    abandoned.clear();
}

void PortalFileChooser::Drop()
{
    if (!inFlight)
        return;
    inFlight = false;
    if (callSerial == 0)
        return;
    if (!handle.empty()) {
        Close(portal, handle);
        return;
    }
    // The dialog may not be there yet: the reply that names it closes it.
    if (abandoned.size() == kMaxAbandoned)
        abandoned.erase(abandoned.begin());
    abandoned.push_back({callSerial, portal});
}

// Closes the dialog on the desktop; its answer would serve nothing now.
void PortalFileChooser::Close(const std::string& owner, const std::string& path)
{
    DBusMessage* close =
        dbus_message_new_method_call(owner.c_str(), path.c_str(), "org.freedesktop.portal.Request", "Close");
    if (close == nullptr)
        return;
    dbus_message_set_no_reply(close, true);
    SendMessage(connection, close, nullptr);
    WriteOut();
}

}  // namespace DISTRHO
