#pragma once

#include <memory>
#include <string>
#include <thread>

struct DBusConnection;

namespace DISTRHO {

// A private connection to a D-Bus address, opened on a thread of its own:
// libdbus connects with a blocking connect() and resolves host names with
// getaddrinfo, and neither may hold the editor. A bus whose accept queue is
// full, or a TCP one whose packets are dropped, holds only that thread.
class BusOpening {
public:
    enum class State { Connecting, Open, Failed };

    // Starts opening `address`. Null when it names a way to the bus that
    // starts a program (autolaunch:, unixexec:, launchd: and any other kind
    // than a socket), or when no thread can start.
    static std::unique_ptr<BusOpening> Start(const std::string& address);
    // Never waits: a connect still in progress is left to end on its own.
    ~BusOpening();
    BusOpening(const BusOpening&) = delete;
    BusOpening& operator=(const BusOpening&) = delete;

    // Once Open, `*connection` is the connection, handed over once.
    State Take(DBusConnection** connection);

private:
    struct Shared;
    BusOpening(std::shared_ptr<Shared> shared, std::thread thread);

    std::shared_ptr<Shared> shared;
    std::thread thread;
};

}  // namespace DISTRHO
