#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "editor/logic/file_request.h"

struct DBusConnection;
struct DBusMessage;

namespace DISTRHO {

// The editor's own client of the desktop's file chooser portal
// (org.freedesktop.portal.FileChooser) on the session bus. Nothing here ever
// waits on the bus: the connection is opened without the bus's greeting, its
// registration and the request go out from Poll, which the editor's idle
// calls run, and the answer, the Request object's Response signal, is read
// there too. One request is in flight at a time: a new one, or the end of the
// chooser, closes the dialog of the old one, whose answer is then never acted
// on. Every program on the session bus may send us messages: only a Response
// of the portal's own shape, from the bus name that took the request, for the
// Request object it named, is read.
class PortalFileChooser {
public:
    // A bus and a portal that do not take a request within `patience` (a
    // bus that accepts and never answers, a portal that hangs) leave it
    // with no dialog.
    explicit PortalFileChooser(std::chrono::steady_clock::duration patience = std::chrono::seconds(3));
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
    // Closes and lets go of the editor's own bus connection, if there is one.
    void Disconnect();
    void Drop();
    // Sends the request waiting for the bus's greeting.
    bool SendCall();
    // Hands what libdbus can write now to the socket, without waiting.
    void WriteOut();
    std::optional<FileAnswer> Read(DBusMessage* message);

    const std::chrono::steady_clock::duration patience;
    DBusConnection* connection = nullptr;
    // Our name on the bus once its greeting answered; empty before.
    std::string uniqueName;
    std::uint32_t helloSerial = 0;
    bool inFlight = false;
    // The request until it can go out, and what it was sent with.
    FileRequest request;
    std::string parentWindow;
    std::chrono::steady_clock::time_point deadline;
    std::uint32_t callSerial = 0;
    // The bus name that took the request, and the Request object's path as
    // it named it in its reply; both empty until that reply. The path as it
    // can be known before (from our bus name and the token) serves to close
    // a dialog whose reply has not come yet.
    std::string portalSender;
    std::string handle;
    std::string expectedHandle;
    unsigned requests = 0;
};

}  // namespace DISTRHO
