#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/logic/file_request.h"

struct DBusConnection;
struct DBusMessage;

namespace DISTRHO {

class BusOpening;

// The editor's own client of the desktop's file chooser portal
// (org.freedesktop.portal.FileChooser) on the session bus. Nothing here ever
// waits on the bus: the connection is opened on a thread of its own and
// without the bus's greeting, its registration and the request go out from
// Poll, which the editor's idle calls run, and the answer, the Request
// object's Response signal, is read there too. One request is in flight at a
// time: a new one, or the end of the chooser, closes the dialog of the old
// one, whose answer is then never acted on.
//
// Every program on the session bus may send us messages, replies to our
// calls included: the bus itself names the portal (the unique name that owns
// org.freedesktop.portal.Desktop), the call goes to that name, and only its
// reply and a Response of the portal's own shape from it, for the Request
// object it named, are read. The bus also tells when that name leaves it:
// the dialog went with the portal, and the request fails.
class PortalFileChooser {
public:
    // A bus that does not answer within `patience` (a bus that accepts and
    // never answers) leaves the request with no dialog; once it has, the
    // portal gets `replyTimeout` to take the request (a desktop may start
    // it only now). A portal that takes it later still has its dialog
    // closed.
    explicit PortalFileChooser(std::chrono::steady_clock::duration patience = std::chrono::seconds(3),
                               std::chrono::steady_clock::duration replyTimeout = std::chrono::seconds(25));
    ~PortalFileChooser();
    PortalFileChooser(const PortalFileChooser&) = delete;
    PortalFileChooser& operator=(const PortalFileChooser&) = delete;

    // `parentWindow` is "x11:" and the id in hex of the window the dialog
    // belongs to. False when no session bus can be reached.
    bool Send(const FileRequest& request, const std::string& parentWindow);
    // What arrived for the request in flight; nothing while it is still open
    // or when there is none. Never waits.
    std::optional<FileAnswer> Poll();

private:
    bool Connect();
    // Takes the connection once its thread has opened it, and greets the bus.
    std::optional<FileAnswer> Adopt();
    // Closes and lets go of the editor's own bus connection, if there is one.
    void Disconnect();
    void Drop();
    // Asks the bus which program owns the portal's name.
    bool AskOwner();
    // Has the bus tell us when the portal's unique name leaves it.
    void WatchPortal();
    bool SendCall();
    void Close(const std::string& portal, const std::string& path);
    // Hands what libdbus can write now to the socket, without waiting.
    void WriteOut();
    // A lost bus fails the request under way, if there is one.
    std::optional<FileAnswer> NoDialogIfAsked() const;
    std::optional<FileAnswer> Read(DBusMessage* message);
    std::optional<FileAnswer> ReadBusAnswer(DBusMessage* message);
    std::optional<FileAnswer> ReadPortalReply(DBusMessage* message);
    void CloseAbandoned(DBusMessage* message);

    const std::chrono::steady_clock::duration patience;
    const std::chrono::steady_clock::duration replyTimeout;
    std::unique_ptr<BusOpening> opening;
    DBusConnection* connection = nullptr;
    // Our name on the bus once its greeting answered; empty before.
    std::string uniqueName;
    std::uint32_t helloSerial = 0;
    bool inFlight = false;
    // The request until it can go out, and what it was sent with.
    FileRequest request;
    std::string parentWindow;
    std::chrono::steady_clock::time_point deadline;
    // The bus's calls in flight for the request: who owns the portal's
    // name, and the start of a portal that is not running yet.
    std::uint32_t ownerSerial = 0;
    std::uint32_t startSerial = 0;
    bool startAsked = false;
    // The portal's unique name, as the bus named it.
    std::string portal;
    // The portal whose leaving the bus tells us of, on this connection.
    std::string watchedPortal;
    std::uint32_t callSerial = 0;
    // The Request object's path as the portal named it in its reply; empty
    // until that reply.
    std::string handle;
    // The portal's Response may overtake its reply: kept until the reply
    // names its path.
    std::optional<std::pair<std::string, FileAnswer>> earlyResponse;
    // Calls given up before the portal replied: the dialog its late reply
    // names is closed.
    struct Abandoned {
        std::uint32_t serial;
        std::string portal;
    };
    std::vector<Abandoned> abandoned;
    unsigned requests = 0;
};

}  // namespace DISTRHO
