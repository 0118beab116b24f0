#pragma once

#include <string>

#include "editor/logic/file_request.h"

struct DBusMessage;

namespace DISTRHO {

// The file chooser portal's method call for `request`: OpenFile or SaveFile
// with the parent window, the title and the options, `token` naming the
// Request object. Null when libdbus has no memory for it.
DBusMessage* NewFileChooserCall(const FileRequest& request, const std::string& parentWindow,
                                const std::string& token);

// The path a portal gives the Request object: the caller's unique name
// without its ":" and with "_" for ".", then the token.
std::string ExpectedRequestPath(const std::string& uniqueName, const std::string& token);

// Whether `message` is a Request's Response signal shaped as the portal
// sends it, "ua{sv}"; any other shape, from whatever sender, is not read.
bool IsResponse(DBusMessage* message);

// How the dialog of a Response ended; `message` must pass IsResponse.
FileAnswer ReadResponse(DBusMessage* message);

}  // namespace DISTRHO
