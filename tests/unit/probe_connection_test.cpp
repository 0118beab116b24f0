#include "core/probe_connection.h"
#include "core/project_name.h"
#include "scoped_environment.h"
#include "tests/silent_x_server.h"

#include <gtest/gtest.h>

#include <chrono>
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

}  // namespace
}  // namespace korvane
