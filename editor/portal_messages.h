#pragma once

#include <string>

#include "editor/logic/file_request.h"

struct DBusMessage;

namespace DISTRHO {

// The well-known name the desktop's portal owns on the session bus.
inline constexpr const char* kPortalBusName = "org.freedesktop.portal.Desktop";

// The file chooser portal's method call for `request`: OpenFile or SaveFile
// with the parent window, the title and the options, `token` naming the
// Request object, sent to `portal`, the unique name that owns the portal's
// name. Null when libdbus has no memory for it.
DBusMessage* NewFileChooserCall(const FileRequest& request, const std::string& parentWindow,
                                const std::string& token, const std::string& portal);

// Whether `message` is a Request's Response signal shaped as the portal
// sends it, "ua{sv}"; any other shape, from whatever sender, is not read.
bool IsResponse(DBusMessage* message);

// How the dialog of a Response ended; `message` must pass IsResponse.
FileAnswer ReadResponse(DBusMessage* message);

}  // namespace DISTRHO
