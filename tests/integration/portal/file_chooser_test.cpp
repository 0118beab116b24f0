// The editor's file chooser client against programs on a private session bus
// that misbehave: answers of the wrong shape, from the wrong sender or for
// another request, and a bus or a portal that never answers.
#include <gtest/gtest.h>

#include <dbus/dbus.h>
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "editor/portal_bus_opening.h"
#include "editor/portal_file_chooser.h"

using namespace DISTRHO;
using namespace std::chrono_literals;

namespace {

constexpr const char* kChosenUri = "file:///tmp/chosen%20file.csv";
constexpr const char* kChosenPath = "/tmp/chosen file.csv";
constexpr const char* kPlantedUri = "file:///home/user/.bashrc";
constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";

// Long enough for a private bus to answer on a busy machine; the tests
// that show a late portal still heard wait it out.
constexpr auto kPatience = 1s;
constexpr const char* kBusConfig = KORVANE_SOURCE_DIR "/tests/integration/session-bus.conf";

// dbus-daemon with the tests' bus configuration, for one test.
class PrivateBus {
public:
    explicit PrivateBus(const std::string& config = kBusConfig)
    {
        const std::string configOption = "--config-file=" + config;
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            throw std::runtime_error("pipe");
        daemon = fork();
        if (daemon == 0) {
            // Gone with the test, even one that crashes.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            dup2(pipeEnds[1], 3);
            execlp("dbus-daemon", "dbus-daemon", configOption.c_str(), "--nofork", "--nopidfile", "--print-address=3",
                   static_cast<char*>(nullptr));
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

void ChosenAnswer(DBusMessageIter& args);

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
        return AwaitMethod(chooser, "org.freedesktop.portal.FileChooser", "SaveFile");
    }

    // The next call of `member` the chooser sends; what came before it is
    // let go.
    DBusMessage* AwaitMethod(PortalFileChooser& chooser, const char* interface, const char* member)
    {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < end) {
            EXPECT_FALSE(chooser.Poll().has_value());
            dbus_connection_read_write(connection, 10);
            while (DBusMessage* message = dbus_connection_pop_message(connection)) {
                if (dbus_message_is_method_call(message, interface, member))
                    return message;
                dbus_message_unref(message);
            }
        }
        return nullptr;
    }

    // Sees the portal's calls as well, as any program may on a bus that
    // allows eavesdropping.
    void Eavesdrop()
    {
        dbus_bus_add_match(connection,
                           "eavesdrop='true',type='method_call',interface='org.freedesktop.portal.FileChooser'",
                           nullptr);
        RoundTrip();
    }

    // A call the bus answers: what this peer sent before has been routed
    // once it returns.
    void RoundTrip()
    {
        DBusMessage* call = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "GetId");
        DBusMessage* reply = dbus_connection_send_with_reply_and_block(connection, call, 5000, nullptr);
        dbus_message_unref(call);
        if (reply != nullptr)
            dbus_message_unref(reply);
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

    // The portal's whole answer to `call`, which it lets go: its Request
    // and the chosen file, the Response sent first or after the reply.
    void AnswerChosen(DBusMessage* call, bool responseFirst)
    {
        const std::string caller = dbus_message_get_sender(call);
        const std::string path = RequestPath(call);
        if (responseFirst)
            Respond(caller.c_str(), path, ChosenAnswer);
        Reply(call, path);
        if (!responseFirst)
            Respond(caller.c_str(), path, ChosenAnswer);
        dbus_message_unref(call);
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

// The chooser's answer, of `kind` and, when it is a chosen file, the
// portal's own.
void ExpectAnswer(PortalFileChooser& chooser, FileAnswerKind kind, std::chrono::steady_clock::duration limit = 5s)
{
    const std::optional<FileAnswer> answer = AwaitAnswer(chooser, limit);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->kind, kind);
    if (kind == FileAnswerKind::Chosen) {
        EXPECT_EQ(answer->path, kChosenPath);
    }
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
    Peer portal(bus.address, kPortalName);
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
        ExpectAnswer(chooser, FileAnswerKind::Chosen);
    }
}

// Once the portal has taken the request, the dialog is the user's for as long
// as they like; only a bus or a portal that does not take it runs out of
// time.
TEST(PortalFileChooserTest, OpenDialogOutlastsThePatienceForTheBus)
{
    PrivateBus bus;
    Peer portal(bus.address, kPortalName);
    PortalFileChooser chooser(500ms);
    ASSERT_TRUE(chooser.Send(SaveRequest(), "x11:1"));
    DBusMessage* call = portal.AwaitCall(chooser);
    ASSERT_NE(call, nullptr);
    const std::string path = Peer::RequestPath(call);
    portal.Reply(call, path);
    EXPECT_FALSE(AwaitAnswer(chooser, 1s).has_value());
    portal.Respond(dbus_message_get_sender(call), path, ChosenAnswer);
    dbus_message_unref(call);
    ExpectAnswer(chooser, FileAnswerKind::Chosen);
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
        Peer hung(bus.address, kPortalName);
        PortalFileChooser chooser(100ms, 300ms);
        ASSERT_TRUE(chooser.Send(SaveRequest(), "x11:1"));
        ExpectAnswer(chooser, FileAnswerKind::NoDialog);
    }
    PortalFileChooser chooser;
    ASSERT_TRUE(chooser.Send(SaveRequest(), "x11:1"));
    ExpectAnswer(chooser, FileAnswerKind::NoDialog);
}

// A program that eavesdrops on the call answers it before the portal, with a
// Request of its own and a Response for it, while the portal's dialog is
// still open: only the portal's own answer is acted on.
TEST(PortalFileChooserTest, ForgedReplyOfAnEavesdropperIsNotTheDialog)
{
    PrivateBus bus;
    Peer portal(bus.address, kPortalName);
    Peer forger(bus.address, nullptr);
    forger.Eavesdrop();
    PortalFileChooser chooser;
    ASSERT_TRUE(chooser.Send(SaveRequest(), "x11:1"));
    DBusMessage* call = portal.AwaitCall(chooser);
    ASSERT_NE(call, nullptr);
    DBusMessage* overheard = forger.AwaitCall(chooser);
    ASSERT_NE(overheard, nullptr);
    const std::string caller = dbus_message_get_sender(call);
    const std::string forged = "/org/freedesktop/portal/desktop/request/forged";
    forger.Reply(overheard, forged);
    forger.Respond(caller.c_str(), forged,
                   [](DBusMessageIter& args) { AppendResults(args, "{sv}", UrisKey, UriList(kPlantedUri)); });
    dbus_message_unref(overheard);
    // The forger's messages reach the chooser before anything the portal
    // sends from here on.
    forger.RoundTrip();
    portal.AnswerChosen(call, false);
    ExpectAnswer(chooser, FileAnswerKind::Chosen);
}

// A portal that takes longer than the patience for the bus (a desktop that
// starts it on the first call) is still heard, and a Response that overtakes
// the call's reply is kept for it.
TEST(PortalFileChooserTest, SlowPortalIsStillHeard)
{
    PrivateBus bus;
    Peer portal(bus.address, kPortalName);
    for (const bool responseFirst : {false, true}) {
        SCOPED_TRACE(responseFirst ? "Response before the reply" : "reply after the patience");
        PortalFileChooser chooser(kPatience);
        const auto sent = std::chrono::steady_clock::now();
        ASSERT_TRUE(chooser.Send(SaveRequest(), "x11:1"));
        DBusMessage* call = portal.AwaitCall(chooser);
        ASSERT_NE(call, nullptr);
        while (std::chrono::steady_clock::now() < sent + kPatience)
            ASSERT_FALSE(chooser.Poll().has_value());
        portal.AnswerChosen(call, responseFirst);
        ExpectAnswer(chooser, FileAnswerKind::Chosen);
    }
}

// A desktop that starts the portal only when it is first asked: the bus
// starts the stand-in, which takes longer than the patience for the bus, and
// its answer is acted on.
TEST(PortalFileChooserTest, PortalStartedOnDemandIsWaitedFor)
{
    char folder[] = "/tmp/korvane-portal-on-demand-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string work = folder;
    // Whatever ends the test: a stand-in still waiting at the gate goes, and
    // so do the files.
    struct Cleanup {
        const std::string& work;
        ~Cleanup()
        {
            const int opened = open((work + "/gate").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (opened >= 0)
                close(opened);
            for (const char* name : {"/gate", "/answers", "/log", "/ready", "/bus.conf",
                                     "/services/org.freedesktop.portal.Desktop.service"})
                unlink((work + name).c_str());
            rmdir((work + "/services").c_str());
            rmdir(work.c_str());
        }
    } cleanup{work};
    const auto write = [](const std::string& path, const std::string& text) {
        FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(text.c_str(), file);
        std::fclose(file);
    };
    mkdir((work + "/services").c_str(), 0700);
    const std::string gate = work + "/gate";
    ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
    write(work + "/answers", std::string(kChosenPath) + "\n");
    write(work + "/services/org.freedesktop.portal.Desktop.service",
          "[D-BUS Service]\nName=org.freedesktop.portal.Desktop\nExec=/usr/bin/python3 " KORVANE_SOURCE_DIR
          "/tests/integration/fake_portal.py " +
              work + "/answers " + work + "/log " + work + "/ready " + gate + "\n");
    std::string config;
    {
        FILE* file = std::fopen(kBusConfig, "r");
        ASSERT_NE(file, nullptr);
        char chunk[4096];
        while (const std::size_t length = std::fread(chunk, 1, sizeof chunk, file))
            config.append(chunk, length);
        std::fclose(file);
    }
    config.insert(config.rfind("</busconfig>"), "  <servicedir>" + work + "/services</servicedir>\n");
    write(work + "/bus.conf", config);
    {
        PrivateBus bus(work + "/bus.conf");
        PortalFileChooser chooser(kPatience);
        const auto sent = std::chrono::steady_clock::now();
        ASSERT_TRUE(chooser.Send(SaveRequest(), "x11:1"));
        // The bus has started the stand-in, which takes the portal's name
        // only once the gate opens: after the patience for the bus.
        int opened = -1;
        const auto end = sent + 20s;
        while (opened < 0 && std::chrono::steady_clock::now() < end) {
            ASSERT_FALSE(chooser.Poll().has_value());
            if (std::chrono::steady_clock::now() >= sent + kPatience)
                opened = open(gate.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        }
        ASSERT_GE(opened, 0);
        close(opened);
        ExpectAnswer(chooser, FileAnswerKind::Chosen, 20s);
    }
}

// A portal that replies only after the chooser has given up on its request,
// at the reply timeout or for a newer request, gets the dialog it opened
// closed, so that none stays on the desktop answering nothing.
TEST(PortalFileChooserTest, LateReplyClosesItsDialog)
{
    PrivateBus bus;
    Peer portal(bus.address, kPortalName);
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "a newer request" : "the reply timeout");
        PortalFileChooser chooser(3s, replaced ? 25s : 300ms);
        ASSERT_TRUE(chooser.Send(SaveRequest(), "x11:1"));
        DBusMessage* call = nullptr;
        if (replaced) {
            call = portal.AwaitCall(chooser);
            ASSERT_NE(call, nullptr);
            ASSERT_TRUE(chooser.Send(SaveRequest(), "x11:1"));
        } else {
            // The chooser may give up before or after the test sees the call.
            std::optional<FileAnswer> answer;
            const auto end = std::chrono::steady_clock::now() + 5s;
            while ((!answer || call == nullptr) && std::chrono::steady_clock::now() < end) {
                if (!answer)
                    answer = chooser.Poll();
                dbus_connection_read_write(portal.connection, 10);
                while (DBusMessage* message = dbus_connection_pop_message(portal.connection)) {
                    if (call == nullptr &&
                        dbus_message_is_method_call(message, "org.freedesktop.portal.FileChooser", "SaveFile"))
                        call = message;
                    else
                        dbus_message_unref(message);
                }
            }
            ASSERT_NE(call, nullptr);
            ASSERT_TRUE(answer.has_value());
            EXPECT_EQ(answer->kind, FileAnswerKind::NoDialog);
        }
        const std::string path = Peer::RequestPath(call) + "late";
        portal.Reply(call, path);
        dbus_message_unref(call);
        DBusMessage* close = portal.AwaitMethod(chooser, "org.freedesktop.portal.Request", "Close");
        ASSERT_NE(close, nullptr);
        EXPECT_STREQ(dbus_message_get_path(close), path.c_str());
        dbus_message_unref(close);
    }
}

// A dialog the user cancelled ends quietly; one the portal could not show
// ends in the request's failure.
TEST(PortalFileChooserTest, ResponseCodeTellsACancelFromAFailure)
{
    PrivateBus bus;
    Peer portal(bus.address, kPortalName);
    const std::pair<dbus_uint32_t, FileAnswerKind> cases[] = {{1, FileAnswerKind::Cancelled},
                                                              {2, FileAnswerKind::Refused}};
    for (const auto& [code, kind] : cases) {
        SCOPED_TRACE(code);
        PortalFileChooser chooser;
        ASSERT_TRUE(chooser.Send(SaveRequest(), "x11:1"));
        DBusMessage* call = portal.AwaitCall(chooser);
        ASSERT_NE(call, nullptr);
        const std::string path = Peer::RequestPath(call);
        portal.Reply(call, path);
        portal.Respond(dbus_message_get_sender(call), path, [code = code](DBusMessageIter& args) {
            AppendUint(args, code);
            DBusMessageIter results;
            dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &results);
            dbus_message_iter_close_container(&args, &results);
        });
        dbus_message_unref(call);
        ExpectAnswer(chooser, kind);
    }
}

// The portal's front end goes away (a restart, a crash) while the user's
// dialog is open: the request ends in the chooser's failure, so the editor
// tells the user and writes nothing. A Response the name's new owner sends
// for the old Request is not the portal's answer.
TEST(PortalFileChooserTest, PortalThatLeavesEndsItsRequest)
{
    PrivateBus bus;
    const std::pair<bool, FileAnswerKind> cases[] = {{false, FileAnswerKind::NoDialog},
                                                     {true, FileAnswerKind::Refused}};
    for (const auto& [replied, kind] : cases) {
        SCOPED_TRACE(replied ? "after its reply" : "before its reply");
        auto portal = std::make_unique<Peer>(bus.address, kPortalName);
        PortalFileChooser chooser;
        ASSERT_TRUE(chooser.Send(SaveRequest(), "x11:1"));
        DBusMessage* call = portal->AwaitCall(chooser);
        ASSERT_NE(call, nullptr);
        const std::string caller = dbus_message_get_sender(call);
        const std::string path = Peer::RequestPath(call);
        if (replied)
            portal->Reply(call, path);
        dbus_message_unref(call);
        dbus_bus_release_name(portal->connection, kPortalName, nullptr);
        portal.reset();
        Peer successor(bus.address, kPortalName);
        successor.Respond(caller.c_str(), path, ChosenAnswer);
        successor.RoundTrip();
        ExpectAnswer(chooser, kind);
        EXPECT_FALSE(AwaitAnswer(chooser, 200ms).has_value());
        // The next request goes to the new owner.
        ASSERT_TRUE(chooser.Send(SaveRequest(), "x11:1"));
        call = successor.AwaitCall(chooser);
        ASSERT_NE(call, nullptr);
        successor.AnswerChosen(call, false);
        ExpectAnswer(chooser, FileAnswerKind::Chosen);
    }
}

// The user asked again while the first dialog was open, and a new portal
// took the new request; the old one leaving the bus ends nothing of it.
TEST(PortalFileChooserTest, OvertakenRequestsPortalLeavingEndsNothing)
{
    PrivateBus bus;
    auto first = std::make_unique<Peer>(bus.address, kPortalName);
    PortalFileChooser chooser;
    ASSERT_TRUE(chooser.Send(SaveRequest(), "x11:1"));
    DBusMessage* call = first->AwaitCall(chooser);
    ASSERT_NE(call, nullptr);
    first->Reply(call, Peer::RequestPath(call));
    dbus_message_unref(call);
    dbus_bus_release_name(first->connection, kPortalName, nullptr);
    Peer second(bus.address, kPortalName);
    ASSERT_TRUE(chooser.Send(SaveRequest(), "x11:1"));
    call = second.AwaitCall(chooser);
    ASSERT_NE(call, nullptr);
    first.reset();
    EXPECT_FALSE(AwaitAnswer(chooser, 300ms).has_value());
    second.AnswerChosen(call, false);
    ExpectAnswer(chooser, FileAnswerKind::Chosen);
}

namespace {

// A listening socket whose accept queue is full: a blocking connect to it
// waits until the listener accepts or goes away. Gone after `limit` in any
// case, so that a client that waits fails its test instead of hanging it.
class FullListener {
public:
    FullListener(bool tcp, std::chrono::seconds limit)
    {
        if (tcp) {
            listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in name{};
            name.sin_family = AF_INET;
            name.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t size = sizeof name;
            if (bind(listener, reinterpret_cast<sockaddr*>(&name), size) != 0 || listen(listener, 0) != 0 ||
                getsockname(listener, reinterpret_cast<sockaddr*>(&name), &size) != 0)
                throw std::runtime_error("tcp listener");
            address = "tcp:host=127.0.0.1,port=" + std::to_string(ntohs(name.sin_port));
            Fill(AF_INET, reinterpret_cast<sockaddr*>(&name), size);
        } else {
            std::strcpy(folder, "/tmp/korvane-full-bus-XXXXXX");
            if (mkdtemp(folder) == nullptr)
                throw std::runtime_error("mkdtemp");
            listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un name{};
            name.sun_family = AF_UNIX;
            std::snprintf(name.sun_path, sizeof name.sun_path, "%s/bus", folder);
            if (bind(listener, reinterpret_cast<sockaddr*>(&name), sizeof name) != 0 || listen(listener, 0) != 0)
                throw std::runtime_error("unix listener");
            address = std::string("unix:path=") + name.sun_path;
            Fill(AF_UNIX, reinterpret_cast<sockaddr*>(&name), sizeof name);
        }
        watchdog = std::thread([this, limit] {
            std::unique_lock<std::mutex> lock(mutex);
            ended.wait_for(lock, limit, [this] { return stop || accepting; });
            // Once the bus accepts, every connect gets through at once.
            while (!stop && accepting) {
                lock.unlock();
                pollfd waiting{listener, POLLIN, 0};
                if (poll(&waiting, 1, 50) == 1) {
                    const int accepted = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                    if (accepted >= 0)
                        close(accepted);
                }
                lock.lock();
            }
            close(listener);
        });
    }
    ~FullListener()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        ended.notify_all();
        watchdog.join();
        for (const int filler : fillers)
            close(filler);
        if (folder[0] != '\0') {
            unlink((std::string(folder) + "/bus").c_str());
            rmdir(folder);
        }
    }

    // The bus takes what waits in its queue, and every later connect.
    void StartAccepting()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            accepting = true;
        }
        ended.notify_all();
    }

    std::string address;

private:
    // Connects until one does not get through: a Unix socket refuses it at
    // once, a TCP listener drops its SYN. A TCP connect that only comes late
    // ends the filling early, which leaves a listener that accepts and never
    // answers: the client must not wait on that either.
    void Fill(int domain, const sockaddr* name, socklen_t size)
    {
        for (int i = 0; i < 64; ++i) {
            const int filler = socket(domain, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            fillers.push_back(filler);
            if (connect(filler, name, size) == 0)
                continue;
            if (errno != EINPROGRESS)
                return;
            pollfd connected{filler, POLLOUT, 0};
            if (poll(&connected, 1, 500) != 1)
                return;
        }
    }

    int listener = -1;
    std::vector<int> fillers;
    char folder[64] = {};
    std::mutex mutex;
    std::condition_variable ended;
    bool stop = false;
    bool accepting = false;
    std::thread watchdog;
};

}  // namespace

// A session bus whose accept queue is full, or a TCP one whose packets are
// dropped: the editor's calls return at once, the request ends in no dialog
// within the patience, and closing the editor does not wait for the connect.
TEST(PortalFileChooserTest, ConnectingNeverHoldsTheCaller)
{
    for (const bool tcp : {false, true}) {
        SCOPED_TRACE(tcp ? "tcp" : "unix");
        FullListener listener(tcp, 10s);
        setenv("DBUS_SESSION_BUS_ADDRESS", listener.address.c_str(), 1);
        auto longest = std::chrono::steady_clock::duration::zero();
        const auto timed = [&longest](const auto& call) {
            const auto start = std::chrono::steady_clock::now();
            call();
            longest = std::max(longest, std::chrono::steady_clock::now() - start);
        };
        std::optional<PortalFileChooser> chooser;
        chooser.emplace(100ms);
        for (int request = 0; request < 2; ++request) {
            bool sent = false;
            timed([&] { sent = chooser->Send(SaveRequest(), "x11:1"); });
            ASSERT_TRUE(sent);
            std::optional<FileAnswer> answer;
            const auto end = std::chrono::steady_clock::now() + 5s;
            while (!answer && std::chrono::steady_clock::now() < end)
                timed([&] { answer = chooser->Poll(); });
            ASSERT_TRUE(answer.has_value());
            EXPECT_EQ(answer->kind, FileAnswerKind::NoDialog);
        }
        timed([&] { chooser->Send(SaveRequest(), "x11:1"); });
        timed([&] { chooser.reset(); });
        EXPECT_LT(longest, 1s);
    }
}

namespace {

std::size_t Entries(const char* folder)
{
    std::size_t count = 0;
    if (DIR* listing = opendir(folder)) {
        while (const dirent* entry = readdir(listing))
            count += entry->d_name[0] != '.';
        closedir(listing);
    }
    return count;
}

std::size_t Threads()
{
    return Entries("/proc/self/task");
}

std::size_t Descriptors()
{
    return Entries("/proc/self/fd");
}

}  // namespace

// Editors opened, asked for a save dialog and closed one after another on a
// session bus whose accept queue is full: the host keeps one connect to that
// bus under way, not one thread and one socket per editor, and a later
// editor's request still ends in no dialog within its patience.
TEST(PortalFileChooserTest, WedgedBusHoldsOneConnectForEveryEditor)
{
    FullListener listener(false, 30s);
    setenv("DBUS_SESSION_BUS_ADDRESS", listener.address.c_str(), 1);
    const auto openAskAndClose = [] {
        PortalFileChooser chooser(100ms);
        ASSERT_TRUE(chooser.Send(SaveRequest(), "x11:1"));
        EXPECT_FALSE(chooser.Poll().has_value());
    };
    // The connect's thread and its socket.
    const std::size_t threads = Threads() + 1;
    const std::size_t descriptors = Descriptors() + 1;
    for (int editor = 0; editor < 200; ++editor)
        openAskAndClose();
    EXPECT_LE(Threads(), threads);
    EXPECT_LE(Descriptors(), descriptors);
    PortalFileChooser chooser(100ms);
    ASSERT_TRUE(chooser.Send(SaveRequest(), "x11:1"));
    ExpectAnswer(chooser, FileAnswerKind::NoDialog);
    EXPECT_LE(Threads(), threads);
}

// Two editors wait on the one connect to a wedged bus; once the bus accepts,
// each gets a connection of its own.
TEST(BusOpeningTest, SharedConnectServesEveryWaiter)
{
    FullListener listener(false, 30s);
    const std::size_t threads = Threads();
    std::unique_ptr<BusOpening> openings[] = {BusOpening::Start(listener.address),
                                              BusOpening::Start(listener.address)};
    DBusConnection* connections[] = {nullptr, nullptr};
    for (auto& opening : openings) {
        ASSERT_NE(opening, nullptr);
        EXPECT_EQ(opening->Take(&connections[0]), BusOpening::State::Connecting);
    }
    EXPECT_LE(Threads(), threads + 1);
    listener.StartAccepting();
    const auto end = std::chrono::steady_clock::now() + 10s;
    bool open[] = {false, false};
    while (!(open[0] && open[1]) && std::chrono::steady_clock::now() < end) {
        for (int i = 0; i < 2; ++i) {
            if (!open[i]) {
                const BusOpening::State state = openings[i]->Take(&connections[i]);
                ASSERT_NE(state, BusOpening::State::Failed);
                open[i] = state == BusOpening::State::Open;
            }
        }
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(open[0] && open[1]);
    EXPECT_NE(connections[0], connections[1]);
    for (DBusConnection* connection : connections) {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
}

// Addresses that would have the editor start a program find no bus: the
// request fails as with no bus at all, and nothing is started.
TEST(PortalFileChooserTest, AddressThatStartsAProgramIsRefused)
{
    char folder[] = "/tmp/korvane-refused-bus-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string marker = std::string(folder) + "/started";
    const std::string exec = "unixexec:path=/usr/bin/touch,argv0=touch,argv1=" + marker;
    const std::string addresses[] = {exec, "unix:path=" + std::string(folder) + "/none;" + exec, "autolaunch:",
                                     "launchd:env=KORVANE_NO_SUCH_BUS"};
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        PortalFileChooser chooser(100ms);
        EXPECT_FALSE(chooser.Send(SaveRequest(), "x11:1"));
        EXPECT_FALSE(AwaitAnswer(chooser, 100ms).has_value());
        EXPECT_NE(access(marker.c_str(), F_OK), 0);
    }
    rmdir(folder);
}
