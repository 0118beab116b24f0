#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "editor/logic/file_request.h"

struct DBusConnection;
struct DBusMessage;

namespace DISTRHO {

// The editor's own client of the desktop's file chooser portal
// (org.freedesktop.portal.FileChooser) on the session bus. A request is sent
// without waiting for anything; its answer, the Request object's Response
// signal, is read by Poll from the editor's idle calls. One request is in
// flight at a time: a new one, or the end of the chooser, closes the dialog
// of the old one, whose answer is then never acted on.
class PortalFileChooser {
public:
    PortalFileChooser() = default;
    ~PortalFileChooser();
    PortalFileChooser(const PortalFileChooser&) = delete;
    PortalFileChooser& operator=(const PortalFileChooser&) = delete;

    // `parentWindow` is "x11:" and the editor window's id in hex. False when
    // no session bus can be reached.
    bool Send(const FileRequest& request, const std::string& parentWindow);
    // What arrived for the request in flight; nothing while it is still open
    // or when there is none. Never waits.
    std::optional<FileAnswer> Poll();

private:
    bool Connect();
    // Closes and lets go of the editor's own bus connection, if there is one.
    void Disconnect();
    void Drop();
    std::optional<FileAnswer> Read(DBusMessage* message);

    DBusConnection* connection = nullptr;
    bool inFlight = false;
    std::uint32_t callSerial = 0;
    // The Request object's path as the portal names it in its reply, and as
    // it can be known before the reply (from the bus name and the token).
    std::string handle;
    std::string expectedHandle;
    unsigned requests = 0;
};

}  // namespace DISTRHO
