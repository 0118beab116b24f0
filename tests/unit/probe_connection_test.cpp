#include "xclient/display_cookie.h"
#include "xclient/probe_connection.h"
#include "xclient/window_search.h"
#include "core/settings.h"
#include "core/timer_core.h"
#include "core_test_support.h"
#include "local_x_server.h"
#include "scoped_environment.h"
#include "temp_files.h"
#include "tests/scripted_x_server.h"
#include "tests/stalling_x_proxy.h"

#include <X11/Xauth.h>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace korvane {
namespace {

using namespace std::chrono_literals;
using testing::Behaviour;
using testing::Listen;
using testing::ScriptedXServer;

std::string ProbeOnce()
{
    ProbeConnection probe;
    return FindHostWindowTitle(probe);
}

int OpenDescriptors()
{
    int count = 0;
    if (DIR* folder = ::opendir("/proc/self/fd")) {
        while (::readdir(folder) != nullptr)
            ++count;
        ::closedir(folder);
    }
    return count;
}

// An authority file entry in the format of the X authority library: each
// field counted by two bytes, most significant first.
std::string AuthorityEntry(std::uint16_t family, const std::string& address, const std::string& number,
                           const std::string& data)
{
    std::string entry;
    const auto put = [&entry](const std::string& field) {
        entry += static_cast<char>(field.size() >> 8);
        entry += static_cast<char>(field.size() & 0xff);
        entry += field;
    };
    entry += static_cast<char>(family >> 8);
    entry += static_cast<char>(family & 0xff);
    put(address);
    put(number);
    put("MIT-MAGIC-COOKIE-1");
    put(data);
    return entry;
}

std::string HostName()
{
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    return host;
}

// Every probe of these tests reads the authority file named here.
class ProbeTest : public testing::TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ScopedEnvironment::Set("XAUTHORITY", (dir_ / "authority").c_str());
    }

    ScopedEnvironment environment{"DISPLAY", "XAUTHORITY"};
};

struct ServerCase {
    const char* name;
    Behaviour behaviour;
    Listen where;
    std::string expected;
};

// Whatever the server answers, the probe ends without a crash, with the
// title only when every answer was sound, and with its connection closed.
TEST_F(ProbeTest, AnswersOfEveryKindEndTheProbe)
{
    const std::string title = ScriptedXServer::kTitle;
    const ServerCase cases[] = {
        {"honest, abstract name", Behaviour::Honest, Listen::Abstract, title},
        {"honest, socket file", Behaviour::Honest, Listen::File, title},
        {"honest, over TCP", Behaviour::Honest, Listen::Tcp, title},
        {"events before every reply", Behaviour::Chatty, Listen::Abstract, title},
        {"a title of all the bytes asked for", Behaviour::FullTitle, Listen::Abstract,
         std::string(ScriptedXServer::kFullTitleBytes, 'f')},
        {"refused handshake", Behaviour::Refuses, Listen::Abstract, ""},
        {"a screen the setup does not hold", Behaviour::LyingScreens, Listen::Abstract, ""},
        {"a title length beyond its reply", Behaviour::LyingTitleLength, Listen::Abstract, ""},
        {"a pid length beyond its reply", Behaviour::LyingPidLength, Listen::Abstract, ""},
        {"a child count beyond its reply", Behaviour::LyingChildCount, Listen::Abstract, ""},
        {"a reply of 16 GB", Behaviour::LyingReplyLength, Listen::Abstract, ""},
        {"a title of 64 KB", Behaviour::HugeTitle, Listen::Abstract, ""},
        {"65535 children of the root", Behaviour::WideTree, Listen::Abstract, ""},
        {"200 children of every window", Behaviour::BranchingTree, Listen::Abstract, ""},
    };
    for (const ServerCase& row : cases) {
        SCOPED_TRACE(row.name);
        const int descriptors = OpenDescriptors();
        ScriptedXServer server(row.behaviour, row.where);
        ASSERT_FALSE(server.Display().empty()) << "no free display number";
        ScopedEnvironment::Set("DISPLAY", server.Display().c_str());
        EXPECT_EQ(ProbeOnce(), row.expected);
        EXPECT_EQ(server.Connections(), 1);
        server.HangUp();
        EXPECT_EQ(OpenDescriptors(), descriptors);
    }
}

// ":N" is tried on TCP port 6000 + N of this machine when no local socket
// answers, as the X library does.
TEST_F(ProbeTest, LocalDisplayFallsBackToTcp)
{
    ScriptedXServer server(Behaviour::Honest, Listen::Tcp);
    ASSERT_FALSE(server.Display().empty()) << "no free display number";
    ScopedEnvironment::Set("DISPLAY", (":" + std::to_string(server.Number())).c_str());
    EXPECT_EQ(ProbeOnce(), ScriptedXServer::kTitle);
}

// The cookie goes to the server that listens on the socket file, never to
// whoever took the abstract name of the same display; over TCP on this
// machine the entry of this machine's name admits.
TEST_F(ProbeTest, CookieReachesOnlyTheServer)
{
    for (const Listen where : {Listen::File, Listen::Tcp}) {
        SCOPED_TRACE(where == Listen::File ? "socket file" : "TCP");
        // The squatter first, so that the server takes the same number.
        ScriptedXServer squatter(Behaviour::Silent, Listen::Abstract);
        ScriptedXServer server(Behaviour::Honest, where, squatter.Number());
        ASSERT_FALSE(server.Display().empty()) << "no free display number";
        ASSERT_EQ(server.Number(), squatter.Number());
        const std::string number = std::to_string(server.Number());
        const std::string cookie = "0123456789abcdef";
        testing::Write(dir_ / "authority", AuthorityEntry(FamilyLocal, "elsewhere", number, "wrong cookie 000") +
                                               AuthorityEntry(FamilyLocal, HostName(), number, cookie));
        ScopedEnvironment::Set("DISPLAY", server.Display().c_str());
        EXPECT_EQ(ProbeOnce(), ScriptedXServer::kTitle);
        EXPECT_EQ(server.ReceivedCookie(), cookie);
        EXPECT_EQ(squatter.Connections(), 0);
    }
}

// Instances probe on threads of their own; over TCP each finds its cookie
// without any state shared with the others.
TEST_F(ProbeTest, ProbesOverTcpRunTogether)
{
    ScriptedXServer server(Behaviour::Honest, Listen::Tcp);
    ASSERT_FALSE(server.Display().empty()) << "no free display number";
    const std::string number = std::to_string(server.Number());
    testing::Write(dir_ / "authority", AuthorityEntry(FamilyLocal, HostName(), number, "0123456789abcdef"));
    ScopedEnvironment::Set("DISPLAY", ("localhost:" + number).c_str());
    std::vector<std::future<std::string>> titles;
    for (int i = 0; i < 4; ++i)
        titles.push_back(std::async(std::launch::async, ProbeOnce));
    for (auto& title : titles)
        EXPECT_EQ(title.get(), ScriptedXServer::kTitle);
}

// An authority "file" that is not one is not read: a FIFO would block
// until a writer comes, a device never ends.
TEST_F(ProbeTest, AuthorityThatIsNoRegularFileIsNotRead)
{
    const std::string fifo = (dir_ / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero"), dir_.string()}) {
        SCOPED_TRACE(path);
        ScopedEnvironment::Set("XAUTHORITY", path.c_str());
        auto found = std::async(std::launch::async, [] { return FindDisplayCookie(FamilyLocal, HostName(), "0"); });
        ASSERT_EQ(found.wait_for(10s), std::future_status::ready) << "the probe waits on its authority file";
        EXPECT_EQ(found.get(), nullptr);
    }
}

// A refusal says why on the server's side only: nothing of it reaches the
// host's standard error. The next attempts wait longer each time.
TEST_F(ProbeTest, RefusedHandshakeIsSilentAndBacksOff)
{
    ScriptedXServer server(Behaviour::Refuses);
    ASSERT_FALSE(server.Display().empty()) << "no free display number";
    ScopedEnvironment::Set("DISPLAY", server.Display().c_str());
    const std::string captured = (dir_ / "stderr").string();
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(file, STDERR_FILENO);
    ProbeConnection probe;
    const std::string first = FindHostWindowTitle(probe);
    const std::string second = FindHostWindowTitle(probe);
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(file);
    EXPECT_EQ(first, "");
    EXPECT_EQ(second, "");
    EXPECT_EQ(testing::Contents(captured), "");
    EXPECT_EQ(server.Connections(), 1);
}

// A walk that breaks after the handshake costs as much as a refusal: the
// next probe waits out the pause too.
TEST_F(ProbeTest, BrokenWalksBackOff)
{
    const struct {
        const char* name;
        Behaviour behaviour;
    } cases[] = {
        {"a reply of 16 GB", Behaviour::LyingReplyLength},
        {"no answer after the handshake", Behaviour::StallsAfterSetup},
        {"a flood of events", Behaviour::Flooding},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ScriptedXServer server(row.behaviour);
        ASSERT_FALSE(server.Display().empty()) << "no free display number";
        ScopedEnvironment::Set("DISPLAY", server.Display().c_str());
        ProbeConnection probe;
        EXPECT_EQ(FindHostWindowTitle(probe), "");
        EXPECT_EQ(FindHostWindowTitle(probe), "");
        server.HangUp();
        EXPECT_EQ(server.Connections(), 1);
    }
}

// The tick only asks for a look at the host window: while the server holds
// the look, ticks go on and take START and STOP at once.
TEST_F(ProbeTest, TicksGoOnWhileTheServerHoldsTheProbe)
{
    ScriptedXServer server(Behaviour::StallsAfterSetup);
    ASSERT_FALSE(server.Display().empty()) << "no free display number";
    ScopedEnvironment::Set("DISPLAY", server.Display().c_str());
    testing::FakeClock clock;
    TimerCore core(true, clock);
    core.SetSetting(Running, 0);
    core.Tick();
    ASSERT_TRUE(testing::WaitFor([&] { return server.Stalled(); }, 5s)) << "the probe never reached the server";
    core.SetSetting(Running, 1);
    clock.Advance(2);
    core.Tick();
    // The look the first tick asked for is still held, yet the tick has
    // run and taken the START.
    EXPECT_EQ(server.ClientsGone(), 0);
    EXPECT_NE(core.counterState, 0);
    server.HangUp();
}

// A local server whose accept queue is full is there: the probe waits for
// it and never hands its cookie to whoever listens on the TCP port of the
// display, nor does it go there for "unix/:N".
TEST_F(ProbeTest, BusyOrNamedLocalSocketKeepsTheProbeOffTcp)
{
    ScriptedXServer tcp(Behaviour::Honest, Listen::Tcp);
    ASSERT_FALSE(tcp.Display().empty()) << "no free display number";
    const std::string number = std::to_string(tcp.Number());
    testing::Write(dir_ / "authority", AuthorityEntry(FamilyLocal, HostName(), number, "0123456789abcdef"));
    {
        SCOPED_TRACE("accept queue full");
        ScriptedXServer busy(Behaviour::NeverAccepts, Listen::File, tcp.Number());
        ASSERT_EQ(busy.Number(), tcp.Number());
        ScopedEnvironment::Set("DISPLAY", (":" + number).c_str());
        EXPECT_EQ(ProbeOnce(), "");
    }
    {
        SCOPED_TRACE("unix/ without a local server");
        ScopedEnvironment::Set("DISPLAY", ("unix/:" + number).c_str());
        EXPECT_EQ(ProbeOnce(), "");
    }
    tcp.HangUp();
    EXPECT_EQ(tcp.Connections(), 0);
    EXPECT_EQ(tcp.ReceivedCookie(), "");
}

// A probe that waits on the server, in the connect or in the handshake,
// ends at once when cut.
TEST_F(ProbeTest, CutEndsAProbeThatWaitsForTheServer)
{
    for (const Listen where : {Listen::Abstract, Listen::Tcp}) {
        SCOPED_TRACE(where == Listen::Tcp ? "TCP" : "local");
        ScriptedXServer server(Behaviour::Silent, where);
        ASSERT_FALSE(server.Display().empty()) << "no free display number";
        ScopedEnvironment::Set("DISPLAY", server.Display().c_str());
        ProbeConnection probe;
        auto title = std::async(std::launch::async, [&probe] { return FindHostWindowTitle(probe); });
        ASSERT_TRUE(testing::WaitFor([&] { return server.Connections() > 0; }, 5s))
            << "the probe never connected to the server";
        probe.Cut();
        // Well below the probe's own deadline.
        const bool ended = title.wait_for(2s) == std::future_status::ready;
        server.HangUp();
        EXPECT_TRUE(ended);
        EXPECT_EQ(title.get(), "");
    }
}

// A local socket whose accept queue is full does not hold the probe.
TEST_F(ProbeTest, FullAcceptQueueDoesNotHoldTheProbe)
{
    ScriptedXServer server(Behaviour::NeverAccepts);
    ASSERT_FALSE(server.Display().empty()) << "no free display number";
    ScopedEnvironment::Set("DISPLAY", server.Display().c_str());
    auto title = std::async(std::launch::async, ProbeOnce);
    const bool ended = title.wait_for(10s) == std::future_status::ready;
    server.HangUp();
    EXPECT_TRUE(ended);
    EXPECT_EQ(title.get(), "");
}

TEST_F(ProbeTest, NothingConnectsAfterACut)
{
    ScriptedXServer server(Behaviour::Honest);
    ASSERT_FALSE(server.Display().empty()) << "no free display number";
    ScopedEnvironment::Set("DISPLAY", server.Display().c_str());
    ProbeConnection probe;
    probe.Cut();
    EXPECT_EQ(FindHostWindowTitle(probe), "");
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(server.Connections(), 0);
}

// The real X server of DISPLAY, holding windows of this process for the probe
// to walk, behind a proxy that stops its answers part of the way through.
// Skipped when no server answers.
class ProbeCutMidWalkTest : public testing::LocalXServerTest {
protected:
    void SetUp() override
    {
        LocalXServerTest::SetUp();
        if (!IsSkipped())
            CreateOwnWindows();
    }

    // Enough windows that the walk's replies run to several kilobytes.
    void CreateOwnWindows()
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
        ASSERT_NE(atom, nullptr);
        const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
        for (int i = 0; i < 40; ++i) {
            const xcb_window_t id = xcb_generate_id(connection);
            xcb_create_window(connection, XCB_COPY_FROM_PARENT, id, root, 0, 0, 100, 100, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom->atom, XCB_ATOM_CARDINAL,
                                32, 1, &pid);
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME,
                                XCB_ATOM_STRING, 8, 5, "Title");
            xcb_map_window(connection, id);
        }
        std::free(atom);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

};

TEST_F(ProbeCutMidWalkTest, CutEndsAProbeWhereverItWaits)
{
    // Bytes of answers after the setup: none (the atoms outstanding), the
    // atoms alone (the first level of the walk outstanding), and points
    // inside the later levels.
    for (const std::size_t replyBytes : {0, 96, 400, 1500, 3000}) {
        SCOPED_TRACE(replyBytes);
        testing::StallingXProxy proxy(serverDisplay, replyBytes);
        ASSERT_FALSE(proxy.Display().empty()) << "no free display number";
        ScopedEnvironment::Set("DISPLAY", proxy.Display().c_str());
        ProbeConnection probe;
        auto title = std::async(std::launch::async, [&probe] { return FindHostWindowTitle(probe); });
        ASSERT_TRUE(testing::WaitFor([&] { return proxy.Stalled(); }, 5s))
            << "the probe ended before the answers stopped";
        probe.Cut();
        // Far beyond what a cut probe takes; one that keeps waiting ends
        // only when the proxy hangs up.
        const bool ended = title.wait_for(10s) == std::future_status::ready;
        proxy.HangUp();
        EXPECT_TRUE(ended);
    }
}

}  // namespace
}  // namespace korvane
