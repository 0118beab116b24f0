#include "editor/portal_bus_opening.h"

#include <dbus/dbus.h>
#include <dlfcn.h>

#include <cstring>
#include <mutex>
#include <system_error>

namespace DISTRHO {

struct BusOpening::Shared {
    std::mutex mutex;
    bool done = false;
    bool abandoned = false;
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

}  // namespace

std::unique_ptr<BusOpening> BusOpening::Start(const std::string& address)
{
    if (!NamesOnlySockets(address))
        return nullptr;
    auto shared = std::make_shared<Shared>();
    try {
        std::thread thread([shared, address] {
            DBusConnection* connection = dbus_connection_open_private(address.c_str(), nullptr);
            // A session bus that goes away must not end the host.
            if (connection != nullptr)
                dbus_connection_set_exit_on_disconnect(connection, false);
            std::lock_guard<std::mutex> lock(shared->mutex);
            if (connection != nullptr && shared->abandoned)
                CloseConnection(connection);
            else
                shared->connection = connection;
            shared->done = true;
        });
        return std::unique_ptr<BusOpening>(new BusOpening(std::move(shared), std::move(thread)));
    } catch (const std::system_error&) {
        return nullptr;
    }
}

BusOpening::BusOpening(std::shared_ptr<Shared> shared, std::thread thread)
    : shared(std::move(shared)), thread(std::move(thread))
{
}

BusOpening::~BusOpening()
{
    std::unique_lock<std::mutex> lock(shared->mutex);
    if (shared->done) {
        if (shared->connection != nullptr)
            CloseConnection(shared->connection);
        shared->connection = nullptr;
        lock.unlock();
        // The thread has only its lock left to let go.
        thread.join();
        return;
    }
    shared->abandoned = true;
    lock.unlock();
    KeepLibraryLoaded();
    thread.detach();
}

BusOpening::State BusOpening::Take(DBusConnection** connection)
{
    std::lock_guard<std::mutex> lock(shared->mutex);
    if (!shared->done)
        return State::Connecting;
    *connection = shared->connection;
    shared->connection = nullptr;
    return *connection != nullptr ? State::Open : State::Failed;
}

}  // namespace DISTRHO
