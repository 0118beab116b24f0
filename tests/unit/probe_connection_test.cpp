#include "core/probe_connection.h"
#include "core/project_name.h"
#include "local_x_server.h"
#include "scoped_environment.h"
#include "tests/silent_x_server.h"
#include "tests/stalling_x_proxy.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <thread>

namespace korvane {
namespace {

using namespace std::chrono_literals;

class ProbeConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(server.Display().empty()) << "no free display number";
        ScopedEnvironment::Set("DISPLAY", server.Display().c_str());
    }

    bool WaitForConnection()
    {
        for (int i = 0; i < 500 && server.Connections() == 0; ++i)
            std::this_thread::sleep_for(10ms);
        return server.Connections() > 0;
    }

    testing::SilentXServer server;
    ScopedEnvironment environment{"DISPLAY"};
    ProbeConnection probe;
};

TEST_F(ProbeConnectionTest, CutEndsAProbeThatWaitsForTheServer)
{
    auto title = std::async(std::launch::async, [this] { return FindHostWindowTitle(probe); });
    ASSERT_TRUE(WaitForConnection());
    probe.Cut();
    // Far beyond what a cut probe takes; one that keeps waiting ends only
    // when the server hangs up.
    const bool ended = title.wait_for(10s) == std::future_status::ready;
    server.HangUp();
    EXPECT_TRUE(ended);
    EXPECT_EQ(title.get(), "");
}

TEST_F(ProbeConnectionTest, NothingConnectsAfterACut)
{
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
        for (int i = 0; i < 500 && !proxy.Stalled(); ++i)
            std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(proxy.Stalled()) << "the probe ended before the answers stopped";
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
