#pragma once

#include <memory>
#include <string>

struct DBusConnection;

namespace DISTRHO {

struct PendingConnect;

// A private connection to a D-Bus address, opened on a thread of its own:
// libdbus connects with a blocking connect() and resolves host names with
// getaddrinfo, and neither may hold the editor. A bus whose accept queue is
// full, or a TCP one whose packets are dropped, holds only that thread, and
// only one for the whole process: every opening of the same address started
// while its connect runs waits on that connect.
class BusOpening {
public:
    enum class State { Connecting, Open, Failed };

    // Starts opening `address`, or waits on the connect to it under way.
    // Null when it names a way to the bus that starts a program
    // (autolaunch:, unixexec:, launchd: and any other kind than a socket),
    // or when no thread can start.
    static std::unique_ptr<BusOpening> Start(const std::string& address);
    // Never waits: a connect still in progress is left to end on its own.
    ~BusOpening();
    BusOpening(const BusOpening&) = delete;
    BusOpening& operator=(const BusOpening&) = delete;

    // Once Open, `*connection` is the connection, handed over to this
    // opening alone; the opening has then served.
    State Take(DBusConnection** connection);

private:
    BusOpening(std::string address, std::shared_ptr<PendingConnect> connect);

    const std::string address;
    std::shared_ptr<PendingConnect> connect;
};

}  // namespace DISTRHO
