#include "editor/logic/pointer_watch.h"
#include "local_x_server.h"
#include "scoped_environment.h"
#include "tests/scripted_x_server.h"
#include "tests/stalling_x_proxy.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace korvane {
namespace {

using namespace std::chrono_literals;
using DISTRHO::PointerWatch;
using Where = PointerWatch::Where;

// Asks until the answer is known, as idle calls would; Unknown when it never is.
Where AskUntilKnown(PointerWatch& watch, std::uint32_t window, unsigned width, unsigned height)
{
    for (int i = 0; i < 500; ++i) {
        const Where where = watch.Pointer(window, width, height);
        if (where != Where::Unknown)
            return where;
        std::this_thread::sleep_for(10ms);
    }
    return Where::Unknown;
}

// Destroys the watch on a thread of its own; false when that did not end.
bool DestroyedPromptly(std::unique_ptr<PointerWatch> watch)
{
    auto destroyed = std::async(std::launch::async, [&watch] { watch.reset(); });
    // Far beyond what a cut connection takes.
    return destroyed.wait_for(10s) == std::future_status::ready;
}

// A server that takes the connection and never answers its setup: every
// idle call answers at once, and the editor closes without waiting for it.
TEST(PointerWatchTest, ServerThatNeverAnswersHoldsNothingUp)
{
    testing::ScriptedXServer server(testing::Behaviour::Silent);
    ASSERT_FALSE(server.Display().empty()) << "no free display number";
    ScopedEnvironment environment{"DISPLAY"};
    ScopedEnvironment::Set("DISPLAY", server.Display().c_str());

    auto watch = std::make_unique<PointerWatch>();
    EXPECT_EQ(watch->Pointer(1, 840, 468), Where::Unknown);
    for (int i = 0; i < 500 && server.Connections() == 0; ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_GT(server.Connections(), 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(watch->Pointer(1, 840, 468), Where::Unknown);
    const bool destroyed = DestroyedPromptly(std::move(watch));
    server.HangUp();
    EXPECT_TRUE(destroyed);
}

// The real X server of DISPLAY with a window of this process. Skipped when
// no server answers.
class PointerWatchServerTest : public testing::LocalXServerTest {
protected:
    void SetUp() override
    {
        LocalXServerTest::SetUp();
        if (IsSkipped())
            return;
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, 100, 100, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(connection, window);
        Sync();
    }

    void Sync() { std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); }

    // Puts the pointer at (x, y) of the window.
    void MovePointer(int x, int y)
    {
        xcb_warp_pointer(connection, XCB_NONE, window, 0, 0, 0, 0, static_cast<int16_t>(x), static_cast<int16_t>(y));
        Sync();
    }

    xcb_window_t root = 0;
    xcb_window_t window = 0;
};

TEST_F(PointerWatchServerTest, TellsWhetherThePointerIsOverTheWindow)
{
    const struct {
        int x;
        int y;
        Where where;
    } cases[] = {
        {50, 50, Where::Inside},   {0, 0, Where::Inside},     {199, 99, Where::Inside},
        {200, 50, Where::Outside}, {50, 100, Where::Outside}, {-1, 50, Where::Outside},
        {50, -1, Where::Outside},  {400, 300, Where::Outside},
    };
    PointerWatch watch;
    for (const auto& c : cases) {
        MovePointer(c.x, c.y);
        EXPECT_EQ(AskUntilKnown(watch, window, 200, 100), c.where) << c.x << "," << c.y;
    }
}

// A server whose answers stop after the setup: the question waits no
// longer than its deadline, and the next calls neither wait nor pile up
// questions behind the unanswered one.
TEST_F(PointerWatchServerTest, AnswerThatNeverComesHoldsNothingUp)
{
    testing::StallingXProxy proxy(serverDisplay, 0);
    ASSERT_FALSE(proxy.Display().empty()) << "no free display number";
    ScopedEnvironment::Set("DISPLAY", proxy.Display().c_str());
    auto watch = std::make_unique<PointerWatch>();
    for (int i = 0; i < 500 && !proxy.Stalled(); ++i) {
        EXPECT_EQ(watch->Pointer(window, 200, 100), Where::Unknown);
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(proxy.Stalled()) << "no question reached the server";
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(watch->Pointer(window, 200, 100), Where::Unknown);
    const bool destroyed = DestroyedPromptly(std::move(watch));
    proxy.HangUp();
    EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace korvane
