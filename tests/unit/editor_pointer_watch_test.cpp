#include "editor/logic/pointer_watch.h"
#include "local_x_server.h"
#include "private_x_server.h"
#include "scoped_environment.h"
#include "tests/scripted_x_server.h"
#include "tests/stalling_x_proxy.h"
#include "wait_for.h"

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
    ASSERT_TRUE(testing::WaitFor([&] { return server.Connections() > 0; }, 5s))
        << "the watch never connected to the server";
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(watch->Pointer(1, 840, 468), Where::Unknown);
    const bool destroyed = DestroyedPromptly(std::move(watch));
    server.HangUp();
    EXPECT_TRUE(destroyed);
}

// The dialog's parent is looked up on the watch's thread, over its one
// connection: a server that stalls after the handshake holds no caller, who
// gets the window itself meanwhile.
TEST(PointerWatchTest, TopLevelLookupNeverWaitsForTheServer)
{
    testing::ScriptedXServer server(testing::Behaviour::StallsAfterSetup);
    ASSERT_FALSE(server.Display().empty()) << "no free display number";
    ScopedEnvironment environment{"DISPLAY"};
    ScopedEnvironment::Set("DISPLAY", server.Display().c_str());

    auto watch = std::make_unique<PointerWatch>();
    EXPECT_EQ(watch->TopLevel(5), 5u);
    ASSERT_TRUE(testing::WaitFor([&] { return server.Stalled(); }, 5s)) << "the lookup never reached the server";
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(watch->TopLevel(5), 5u);
    // Every call came back while the server still held the lookup.
    EXPECT_EQ(server.ClientsGone(), 0);
    EXPECT_EQ(server.Connections(), 1);
    const bool destroyed = DestroyedPromptly(std::move(watch));
    server.HangUp();
    EXPECT_TRUE(destroyed);
}

class PointerWatchServerTest : public testing::PrivateXServerTest {
protected:
    // Puts the pointer at (x, y) of the window.
    void MovePointer(int x, int y)
    {
        xcb_warp_pointer(connection, XCB_NONE, window, 0, 0, 0, 0, static_cast<int16_t>(x), static_cast<int16_t>(y));
        Sync();
    }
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

// A display that refuses the first connection is asked again after a
// pause; once it lets the watch in, the watch tells where the pointer is.
TEST_F(PointerWatchServerTest, ConnectsAgainAfterAFailedConnection)
{
    PointerWatch watch;
    MovePointer(50, 50);
    int number = 0;
    {
        testing::ScriptedXServer refusing(testing::Behaviour::Refuses);
        ASSERT_FALSE(refusing.Display().empty()) << "no free display number";
        number = refusing.Number();
        ScopedEnvironment::Set("DISPLAY", refusing.Display().c_str());
        for (int i = 0; i < 500 && refusing.Connections() == 0; ++i) {
            EXPECT_EQ(watch.Pointer(window, 200, 100), Where::Unknown);
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_EQ(refusing.Connections(), 1);
    }
    testing::StallingXProxy proxy(serverDisplay, std::size_t{1} << 30, number);
    ASSERT_EQ(proxy.Number(), number);
    EXPECT_EQ(AskUntilKnown(watch, window, 200, 100), Where::Inside);
}

// The dialog's parent is the top-level window the window manager manages,
// found by the watch's thread and kept.
TEST_F(PointerWatchServerTest, FindsTheManagedTopLevelWindow)
{
    const char name[] = "WM_STATE";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    ASSERT_NE(atom, nullptr);
    const std::uint32_t state[2] = {1, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom->atom, atom->atom, 32, 2, state);
    std::free(atom);
    xcb_window_t inner = window;
    for (int level = 0; level < 2; ++level) {
        const xcb_window_t child = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, child, inner, 0, 0, 50, 50, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        inner = child;
    }
    Sync();

    PointerWatch watch;
    std::uint32_t found = watch.TopLevel(inner);
    for (int i = 0; i < 500 && found == inner; ++i) {
        std::this_thread::sleep_for(10ms);
        found = watch.TopLevel(inner);
    }
    EXPECT_EQ(found, window);
}

}  // namespace
}  // namespace korvane
