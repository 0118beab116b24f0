#include "editor/portal_bus_opening.h"

#include <dbus/dbus.h>
#include <dlfcn.h>

#include <cstring>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace DISTRHO {

// One connect to an address and the openings that wait on it. The connect's
// thread touches nothing else, so that it may end at any time, even while
// the host unloads or exits.
struct PendingConnect {
    std::mutex mutex;
    std::thread thread;
    int waiters = 0;
    bool done = false;
    // Whether the connect got through: once one opening has taken the
    // connection, another that waited on it connects again.
    bool opened = false;
    DBusConnection* connection = nullptr;
};

namespace {

// Only sockets: every other kind of address has libdbus start a program
// (a bus launcher, a bridge), which a plug-in must never do for its host.
bool NamesOnlySockets(const std::string& address)
{
    DBusAddressEntry** entries = nullptr;
    int count = 0;
    if (!dbus_parse_address(address.c_str(), &entries, &count, nullptr))
        return false;
    bool sockets = count > 0;
    for (int i = 0; i < count; ++i) {
        const char* method = dbus_address_entry_get_method(entries[i]);
        sockets = sockets && (std::strcmp(method, "unix") == 0 || std::strcmp(method, "tcp") == 0 ||
                              std::strcmp(method, "nonce-tcp") == 0);
    }
    dbus_address_entries_free(entries);
    return sockets;
}

void CloseConnection(DBusConnection* connection)
{
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
}

// A connect left running when the editor closes returns into this library,
// which the host may unload meanwhile: it stays loaded for the process.
void KeepLibraryLoaded()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&KeepLibraryLoaded), &info) != 0 && info.dli_fname != nullptr)
        dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

// The connects of the process by address, for the editors' threads alone;
// an entry expires once its connect has ended and nobody holds it.
struct Connects {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<PendingConnect>> byAddress;
};

Connects& ConnectsOfTheProcess()
{
    static Connects connects;
    return connects;
}

std::shared_ptr<PendingConnect> Launch(const std::string& address)
{
    auto connect = std::make_shared<PendingConnect>();
    connect->waiters = 1;
    try {
        std::thread thread([connect, address] {
            DBusConnection* opened = dbus_connection_open_private(address.c_str(), nullptr);
            // A session bus that goes away must not end the host.
            if (opened != nullptr)
                dbus_connection_set_exit_on_disconnect(opened, false);
            std::unique_lock<std::mutex> lock(connect->mutex);
            connect->done = true;
            connect->opened = opened != nullptr;
            if (connect->waiters > 0) {
                connect->connection = opened;
                return;
            }
            lock.unlock();
            if (opened != nullptr)
                CloseConnection(opened);
        });
        std::lock_guard<std::mutex> lock(connect->mutex);
        connect->thread = std::move(thread);
    } catch (const std::system_error&) {
        return nullptr;
    }
    return connect;
}

// The connect to `address` under way, or a new one; null when no thread can
// start.
std::shared_ptr<PendingConnect> Join(const std::string& address)
{
    Connects& connects = ConnectsOfTheProcess();
    std::lock_guard<std::mutex> lock(connects.mutex);
    std::weak_ptr<PendingConnect>& entry = connects.byAddress[address];
    if (const std::shared_ptr<PendingConnect> running = entry.lock()) {
        std::lock_guard<std::mutex> waiting(running->mutex);
        if (!running->done) {
            ++running->waiters;
            return running;
        }
    }
    std::shared_ptr<PendingConnect> connect = Launch(address);
    if (connect != nullptr)
        entry = connect;
    return connect;
}

// The last opening to let go of a connect closes a connection nobody took,
// and leaves a connect still running to end alone.
void Leave(PendingConnect& connect)
{
    std::thread thread;
    DBusConnection* untaken = nullptr;
    bool running = false;
    {
        std::lock_guard<std::mutex> lock(connect.mutex);
        if (--connect.waiters > 0)
            return;
        running = !connect.done;
        thread = std::move(connect.thread);
        untaken = std::exchange(connect.connection, nullptr);
    }
    if (untaken != nullptr)
        CloseConnection(untaken);
    if (!thread.joinable())
        return;
    if (running) {
        KeepLibraryLoaded();
        thread.detach();
    } else {
        // The thread has only its lock left to let go.
        thread.join();
    }
}

}  // namespace

std::unique_ptr<BusOpening> BusOpening::Start(const std::string& address)
{
    if (!NamesOnlySockets(address))
        return nullptr;
    std::shared_ptr<PendingConnect> connect = Join(address);
    if (connect == nullptr)
        return nullptr;
    return std::unique_ptr<BusOpening>(new BusOpening(address, std::move(connect)));
}

BusOpening::BusOpening(std::string address, std::shared_ptr<PendingConnect> connect)
    : address(std::move(address)), connect(std::move(connect))
{
}

BusOpening::~BusOpening()
{
    Leave(*connect);
}

BusOpening::State BusOpening::Take(DBusConnection** connection)
{
    {
        std::lock_guard<std::mutex> lock(connect->mutex);
        if (!connect->done)
            return State::Connecting;
        *connection = std::exchange(connect->connection, nullptr);
        if (*connection != nullptr)
            return State::Open;
        if (!connect->opened)
            return State::Failed;
    }
    // Another opening took the connection this one waited on.
    std::shared_ptr<PendingConnect> again = Join(address);
    if (again == nullptr)
        return State::Failed;
    Leave(*connect);
    connect = std::move(again);
    return State::Connecting;
}

}  // namespace DISTRHO
