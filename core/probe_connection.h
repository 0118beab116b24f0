#pragma once

#include <mutex>

struct xcb_connection_t;

namespace korvane {

// The X connection of the host-window probe, which another thread may cut:
// cutting shuts its socket down, so that every read the probe waits in ends
// at once, even in the handshake with a server that never answers. Destroying
// the plug-in cuts it instead of waiting for a probe in flight.
class ProbeConnection {
public:
    ProbeConnection() = default;
    ProbeConnection(const ProbeConnection&) = delete;
    ProbeConnection& operator=(const ProbeConnection&) = delete;

    // A connection to the X server of DISPLAY, possibly in error, to be given
    // back to Close; null when there is none, also after a cut.
    xcb_connection_t* Open();
    void Close(xcb_connection_t* connection);
    // Cuts the connection in flight, and refuses every later one.
    void Cut();

private:
    // Keeps a duplicate of the socket for cutting; false after a cut.
    bool Attach(int socket);
    void Detach();

    std::mutex mutex;
    int cuttableSocket = -1;
    bool cut = false;
};

}  // namespace korvane
