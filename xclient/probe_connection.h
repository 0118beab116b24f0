#pragma once

#include "xclient/x_wire.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace korvane {

struct DisplayAddress;

// The X connection of the host-window probe, which another thread may cut:
// the socket is registered before it connects, and cutting shuts it down, so
// that every wait of the probe ends at once, whether in the connect, in the
// handshake or in the walk. Destroying the plug-in cuts it instead of
// waiting for a probe in flight. One probe at a time.
class ProbeConnection {
public:
    ProbeConnection() = default;
    ProbeConnection(const ProbeConnection&) = delete;
    ProbeConnection& operator=(const ProbeConnection&) = delete;

    using Clock = std::chrono::steady_clock;

    // Cuts the connection in flight, and refuses every later one.
    void Cut();
    // When the next session may connect, after the sessions that failed.
    Clock::time_point RetryAt();

private:
    friend class ProbeSession;

    // A new non-blocking socket of `domain`, owned here until Release; -1
    // after a cut or while another probe holds one.
    int Register(int domain);
    void Release(int socket);
    bool IsCut();
    // A server that cannot be reached, refuses us, or breaks a session
    // after the handshake, is asked again after a pause that doubles with
    // each failure in a row.
    bool MayTry(Clock::time_point now);
    void Count(bool failed, Clock::time_point now);

    std::mutex mutex;
    int socket = -1;
    bool cut = false;
    int failures = 0;
    Clock::time_point retryAt{};
};

// One probe's connection to the X server of DISPLAY, with the handshake
// done when Wire() is not null; closed when the session ends, on every path.
// A session whose wire is missing or broken at its end counts as a failure.
class ProbeSession {
public:
    explicit ProbeSession(ProbeConnection& probe);
    ~ProbeSession();
    ProbeSession(const ProbeSession&) = delete;
    ProbeSession& operator=(const ProbeSession&) = delete;

    XWire* Wire() { return wire.get(); }

private:
    void Open();
    enum class Reach { Connected, Absent, Failed };
    Reach Connect(const DisplayAddress& target, std::chrono::steady_clock::time_point deadline);

    ProbeConnection& probe;
    bool tried = false;
    int socket = -1;
    std::unique_ptr<XWire> wire;
};

}  // namespace korvane
