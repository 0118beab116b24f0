// The editor's file chooser client against programs on a private session bus
// that misbehave: answers of the wrong shape, from the wrong sender or for
// another request, and a bus or a portal that never answers.
#include <gtest/gtest.h>

#include <dbus/dbus.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "editor/portal_file_chooser.h"

using namespace DISTRHO;
using namespace std::chrono_literals;

namespace {

constexpr const char* kChosenUri = "file:///tmp/chosen%20file.csv";
constexpr const char* kChosenPath = "/tmp/chosen file.csv";
constexpr const char* kPlantedUri = "file:///home/user/.bashrc";

// dbus-daemon with the tests' bus configuration, for one test.
class PrivateBus {
public:
    PrivateBus()
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            throw std::runtime_error("pipe");
        daemon = fork();
        if (daemon == 0) {
            // Gone with the test, even one that crashes.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            dup2(pipeEnds[1], 3);
            execlp("dbus-daemon", "dbus-daemon", "--config-file=" KORVANE_SOURCE_DIR "/tests/integration/session-bus.conf",
                   "--nofork", "--nopidfile", "--print-address=3", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        pollfd readable{pipeEnds[0], POLLIN, 0};
        char text[512] = {};
        if (poll(&readable, 1, 10000) == 1) {
            const ssize_t length = read(pipeEnds[0], text, sizeof text - 1);
            if (length > 0)
                address.assign(text, static_cast<std::size_t>(length));
        }
        close(pipeEnds[0]);
        if (const std::size_t end = address.find('\n'); end != std::string::npos)
            address.resize(end);
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }
    ~PrivateBus()
    {
        kill(daemon, SIGTERM);
        waitpid(daemon, nullptr, 0);
    }

    pid_t daemon = -1;
    std::string address;
};

// Another program on the bus: the stand-in portal when it owns the portal's
// name, anyone at all when it does not.
class Peer {
public:
    Peer(const std::string& address, const char* ownName)
    {
        DBusError error;
        dbus_error_init(&error);
        connection = dbus_connection_open_private(address.c_str(), &error);
        if (connection == nullptr || !dbus_bus_register(connection, &error))
            throw std::runtime_error("peer cannot join the bus");
        if (ownName != nullptr && dbus_bus_request_name(connection, ownName, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
                                      DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
            throw std::runtime_error("peer cannot own the portal's name");
        dbus_error_free(&error);
    }
    ~Peer()
    {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }

    // The chooser's method call, polling the chooser meanwhile as the
    // editor's idle calls do; null when none comes.
    DBusMessage* AwaitCall(PortalFileChooser& chooser)
    {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < end) {
            EXPECT_FALSE(chooser.Poll().has_value());
            dbus_connection_read_write(connection, 10);
            while (DBusMessage* message = dbus_connection_pop_message(connection)) {
                if (dbus_message_is_method_call(message, "org.freedesktop.portal.FileChooser", "SaveFile"))
                    return message;
                dbus_message_unref(message);
            }
        }
        return nullptr;
    }

    // The Request object's path of the call, as the portal forms it.
    static std::string RequestPath(DBusMessage* call)
    {
        std::string sender = dbus_message_get_sender(call) + 1;
        for (char& c : sender)
            if (c == '.')
                c = '_';
        return "/org/freedesktop/portal/desktop/request/" + sender + "/" + Token(call);
    }

    // Answers the call with the Request object's path, as the portal does.
    void Reply(DBusMessage* call, const std::string& path)
    {
        DBusMessage* reply = dbus_message_new_method_return(call);
        const char* value = path.c_str();
        dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &value, DBUS_TYPE_INVALID);
        Send(reply);
    }

    // A Request's Response to `destination`, its arguments written by `fill`.
    void Respond(const char* destination, const std::string& path,
                 const std::function<void(DBusMessageIter&)>& fill)
    {
        DBusMessage* signal = dbus_message_new_signal(path.c_str(), "org.freedesktop.portal.Request", "Response");
        dbus_message_set_destination(signal, destination);
        DBusMessageIter args;
        dbus_message_iter_init_append(signal, &args);
        fill(args);
        Send(signal);
    }

    DBusConnection* connection = nullptr;

private:
    void Send(DBusMessage* message)
    {
        dbus_connection_send(connection, message, nullptr);
        dbus_message_unref(message);
        dbus_connection_flush(connection);
    }

    static std::string Token(DBusMessage* call)
    {
        DBusMessageIter args;
        dbus_message_iter_init(call, &args);
        dbus_message_iter_next(&args);
        dbus_message_iter_next(&args);
        DBusMessageIter entries;
        dbus_message_iter_recurse(&args, &entries);
        for (; dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&entries)) {
            DBusMessageIter entry;
            DBusMessageIter variant;
            const char* key = nullptr;
            const char* token = nullptr;
            dbus_message_iter_recurse(&entries, &entry);
            dbus_message_iter_get_basic(&entry, &key);
            dbus_message_iter_next(&entry);
            dbus_message_iter_recurse(&entry, &variant);
            if (std::strcmp(key, "handle_token") == 0) {
                dbus_message_iter_get_basic(&variant, &token);
                return token;
            }
        }
        return "";
    }
};

void AppendUint(DBusMessageIter& args, dbus_uint32_t value)
{
    dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &value);
}

// Response 0 and a dictionary of `entrySignature` with one entry "uris",
// its value written by `value`.
void AppendResults(DBusMessageIter& args, const char* entrySignature,
                   const std::function<void(DBusMessageIter&)>& key,
                   const std::function<void(DBusMessageIter&)>& value)
{
    AppendUint(args, 0);
    DBusMessageIter dictionary;
    DBusMessageIter entry;
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, entrySignature, &dictionary);
    dbus_message_iter_open_container(&dictionary, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    key(entry);
    value(entry);
    dbus_message_iter_close_container(&dictionary, &entry);
    dbus_message_iter_close_container(&args, &dictionary);
}

void AppendString(DBusMessageIter& iter, const char* text)
{
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &text);
}

void UrisKey(DBusMessageIter& entry)
{
    AppendString(entry, "uris");
}

// The variant "as" holding `uri`.
std::function<void(DBusMessageIter&)> UriList(const char* uri)
{
    return [uri](DBusMessageIter& entry) {
        DBusMessageIter variant;
        DBusMessageIter list;
        dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &variant);
        dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &list);
        AppendString(list, uri);
        dbus_message_iter_close_container(&variant, &list);
        dbus_message_iter_close_container(&entry, &variant);
    };
}

// The portal's own answer: the file the user chose.
void ChosenAnswer(DBusMessageIter& args)
{
    AppendResults(args, "{sv}", UrisKey, UriList(kChosenUri));
}

FileRequest SaveRequest()
{
    FileRequest request;
    request.save = true;
    request.title = "Export the work log";
    request.proposedName = "week.csv";
    return request;
}

std::optional<FileAnswer> AwaitAnswer(PortalFileChooser& chooser, std::chrono::steady_clock::duration limit = 5s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (std::optional<FileAnswer> answer = chooser.Poll())
            return answer;
        std::this_thread::sleep_for(5ms);
    }
    return std::nullopt;
}

struct HostileCase {
    const char* name;
    // Sent by another program on the bus rather than by the portal.
    bool byStranger;
    // Sent before the portal has replied to the call.
    bool beforeReply;
    // Addressed to another Request object than the one of the call.
    bool otherPath;
    void (*fill)(DBusMessageIter& args);
};

const HostileCase kHostile[] = {
    {"results a{ss}", false, false, false,
     [](DBusMessageIter& args) {
         AppendResults(args, "{ss}", UrisKey, [](DBusMessageIter& entry) { AppendString(entry, kPlantedUri); });
     }},
    {"keys that are no strings", false, false, false,
     [](DBusMessageIter& args) {
         AppendResults(
             args, "{uv}", [](DBusMessageIter& entry) { AppendUint(entry, 7); }, UriList(kPlantedUri));
     }},
    {"no results", false, false, false, [](DBusMessageIter& args) { AppendUint(args, 0); }},
    {"results of another request", false, false, true,
     [](DBusMessageIter& args) { AppendResults(args, "{sv}", UrisKey, UriList(kPlantedUri)); }},
    {"a stranger's answer", true, false, false,
     [](DBusMessageIter& args) { AppendResults(args, "{sv}", UrisKey, UriList(kPlantedUri)); }},
    {"a stranger's answer before the portal's reply", true, true, false,
     [](DBusMessageIter& args) { AppendResults(args, "{sv}", UrisKey, UriList(kPlantedUri)); }},
};

}  // namespace

// Each hostile Response is let go, the chooser and its host live on, and the
// portal's own answer that follows is the one acted on.
TEST(PortalFileChooserTest, ActsOnlyOnThePortalsOwnAnswerOfTheRightShape)
{
    PrivateBus bus;
    Peer portal(bus.address, "org.freedesktop.portal.Desktop");
    Peer stranger(bus.address, nullptr);
    for (const HostileCase& c : kHostile) {
        SCOPED_TRACE(c.name);
        PortalFileChooser chooser;
        ASSERT_TRUE(chooser.Send(SaveRequest(), "x11:1"));
        DBusMessage* call = portal.AwaitCall(chooser);
        ASSERT_NE(call, nullptr);
        const std::string caller = dbus_message_get_sender(call);
        const std::string path = Peer::RequestPath(call);
        if (!c.beforeReply)
            portal.Reply(call, path);
        (c.byStranger ? stranger : portal).Respond(caller.c_str(), c.otherPath ? path + "x" : path, c.fill);
        if (c.beforeReply)
            portal.Reply(call, path);
        dbus_message_unref(call);
        EXPECT_FALSE(AwaitAnswer(chooser, 200ms).has_value());
        portal.Respond(caller.c_str(), path, ChosenAnswer);
        const std::optional<FileAnswer> answer = AwaitAnswer(chooser);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->kind, FileAnswerKind::Chosen);
        EXPECT_EQ(answer->path, kChosenPath);
    }
}

// Once the portal has taken the request, the dialog is the user's for as long
// as they like; only a bus or a portal that does not take it runs out of
// time.
TEST(PortalFileChooserTest, OpenDialogOutlastsThePatienceForTheBus)
{
    PrivateBus bus;
    Peer portal(bus.address, "org.freedesktop.portal.Desktop");
    PortalFileChooser chooser(500ms);
    ASSERT_TRUE(chooser.Send(SaveRequest(), "x11:1"));
    DBusMessage* call = portal.AwaitCall(chooser);
    ASSERT_NE(call, nullptr);
    const std::string path = Peer::RequestPath(call);
    portal.Reply(call, path);
    EXPECT_FALSE(AwaitAnswer(chooser, 1s).has_value());
    portal.Respond(dbus_message_get_sender(call), path, ChosenAnswer);
    dbus_message_unref(call);
    const std::optional<FileAnswer> answer = AwaitAnswer(chooser);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->kind, FileAnswerKind::Chosen);
}

// A bus that accepts the connection and never answers (a stopped
// dbus-daemon), a portal that never replies, and a bus without a portal: no
// call waits, and each ends in no dialog.
TEST(PortalFileChooserTest, SilentBusOrPortalEndsInNoDialog)
{
    char folder[] = "/tmp/korvane-silent-bus-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string socketPath = std::string(folder) + "/bus";
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un name{};
    name.sun_family = AF_UNIX;
    std::strncpy(name.sun_path, socketPath.c_str(), sizeof name.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&name), sizeof name), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socketPath).c_str(), 1);
    {
        PortalFileChooser chooser(100ms);
        for (int request = 0; request < 2; ++request) {
            ASSERT_TRUE(chooser.Send(SaveRequest(), "x11:1"));
            EXPECT_FALSE(chooser.Poll().has_value());
            const std::optional<FileAnswer> answer = AwaitAnswer(chooser);
            ASSERT_TRUE(answer.has_value());
            EXPECT_EQ(answer->kind, FileAnswerKind::NoDialog);
        }
        // A request in flight on the silent bus when the editor closes.
        ASSERT_TRUE(chooser.Send(SaveRequest(), "x11:1"));
    }
    close(listener);
    unlink(socketPath.c_str());
    rmdir(folder);

    PrivateBus bus;
    {
        Peer hung(bus.address, "org.freedesktop.portal.Desktop");
        PortalFileChooser chooser(100ms);
        ASSERT_TRUE(chooser.Send(SaveRequest(), "x11:1"));
        const std::optional<FileAnswer> answer = AwaitAnswer(chooser);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->kind, FileAnswerKind::NoDialog);
    }
    PortalFileChooser chooser;
    ASSERT_TRUE(chooser.Send(SaveRequest(), "x11:1"));
    const std::optional<FileAnswer> answer = AwaitAnswer(chooser);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->kind, FileAnswerKind::NoDialog);
}
