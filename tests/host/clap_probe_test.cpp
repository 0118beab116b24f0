// The host-window probe of korvane.clap against an X server that takes
// connections and never answers: destroying the instance must not wait for
// the probe's replies.

#include "clap_test_host.h"

#include "tests/silent_x_server.h"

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
    korvane::testing::SilentXServer server;
    ASSERT_FALSE(server.Display().empty()) << "no free display number";
    // The only test of this program: the variable need not be restored.
    setenv("DISPLAY", server.Display().c_str(), 1);

    ClapModule module(KORVANE_CLAP_FILE);
    auto instance = std::make_unique<PluginInstance>(module, "audio.quenlit.korvane-free");
    ASSERT_NE(instance->Plugin(), nullptr);
    ASSERT_TRUE(instance->Init());
    // The worker's first tick probes at once.
    for (int i = 0; i < 500 && server.Connections() == 0; ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_GT(server.Connections(), 0) << "the instance never probed the host window";

    const auto start = std::chrono::steady_clock::now();
    auto destroyed = std::async(std::launch::async, [&] { instance->Destroy(); });
    // Far beyond what destruction takes; a destruction that waits for the
    // server ends only when the server hangs up below.
    const bool prompt = destroyed.wait_for(10s) == std::future_status::ready;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    server.HangUp();
    destroyed.get();
    EXPECT_TRUE(prompt) << "destruction waited " << seconds << " s for the silent X server";
}

}  // namespace
}  // namespace korvane::testhost
