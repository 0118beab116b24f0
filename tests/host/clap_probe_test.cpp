// The host-window probe of korvane.clap against X servers that never answer:
// one that takes the connection and says nothing, locally or over TCP, and
// one whose accept queue is full. Destroying the instance must not wait for
// the server.

#include "clap_test_host.h"

#include "tests/scripted_x_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace korvane::testhost {
namespace {

using namespace std::chrono_literals;

TEST(ClapProbe, DestroyingDuringAProbeDoesNotWaitForTheServer)
{
    using korvane::testing::Behaviour;
    using korvane::testing::Listen;
    const struct {
        const char* name;
        Behaviour behaviour;
        Listen where;
    } cases[] = {
        {"silent after accept", Behaviour::Silent, Listen::Abstract},
        {"silent after accept over TCP", Behaviour::Silent, Listen::Tcp},
        {"accept queue full", Behaviour::NeverAccepts, Listen::Abstract},
    };
    ClapModule module(KORVANE_CLAP_FILE);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        korvane::testing::ScriptedXServer server(row.behaviour, row.where);
        ASSERT_FALSE(server.Display().empty()) << "no free display number";
        // This program's only tests: the variable need not be restored.
        setenv("DISPLAY", server.Display().c_str(), 1);

        auto instance = std::make_unique<PluginInstance>(module, "audio.quenlit.korvane-free");
        ASSERT_NE(instance->Plugin(), nullptr);
        ASSERT_TRUE(instance->Init());
        // The worker's first tick probes at once; a server that never
        // accepts cannot tell when the probe has reached it.
        if (row.behaviour == Behaviour::NeverAccepts) {
            std::this_thread::sleep_for(300ms);
        } else {
            for (int i = 0; i < 500 && server.Connections() == 0; ++i)
                std::this_thread::sleep_for(10ms);
            ASSERT_GT(server.Connections(), 0) << "the instance never probed the host window";
        }

        const auto start = std::chrono::steady_clock::now();
        auto destroyed = std::async(std::launch::async, [&] { instance->Destroy(); });
        // Far beyond what destruction takes; a destruction that waits for
        // the server ends only when the server hangs up below.
        const bool prompt = destroyed.wait_for(10s) == std::future_status::ready;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        server.HangUp();
        destroyed.get();
        EXPECT_TRUE(prompt) << "destruction waited " << seconds << " s for the X server";
    }
}

// A local display whose accept queue is full is busy, not absent: the
// probe of a running instance never takes its cookie to whoever listens on
// the display's TCP port.
TEST(ClapProbe, BusyLocalDisplayKeepsItsCookieFromTcp)
{
    using korvane::testing::Behaviour;
    using korvane::testing::Listen;
    korvane::testing::ScriptedXServer tcp(Behaviour::Honest, Listen::Tcp);
    ASSERT_FALSE(tcp.Display().empty()) << "no free display number";
    korvane::testing::ScriptedXServer busy(Behaviour::NeverAccepts, Listen::File, tcp.Number());
    ASSERT_EQ(busy.Number(), tcp.Number());
    setenv("DISPLAY", (":" + std::to_string(tcp.Number())).c_str(), 1);

    ClapModule module(KORVANE_CLAP_FILE);
    auto instance = std::make_unique<PluginInstance>(module, "audio.quenlit.korvane-free");
    ASSERT_NE(instance->Plugin(), nullptr);
    ASSERT_TRUE(instance->Init());
    // The first tick probes at once, and a probe that falls back reaches the
    // port within its deadline of 3 s.
    for (int i = 0; i < 500 && tcp.Connections() == 0; ++i)
        std::this_thread::sleep_for(10ms);
    instance->Destroy();
    tcp.HangUp();
    EXPECT_EQ(tcp.Connections(), 0);
    EXPECT_EQ(tcp.ReceivedCookie(), "");
}

}  // namespace
}  // namespace korvane::testhost
