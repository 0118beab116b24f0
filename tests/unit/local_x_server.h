#pragma once

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "private_x_server.h"
#include "scoped_environment.h"

namespace korvane::testing {

// Tests on the real local X server of DISPLAY, over a connection of the
// test's own; skipped when no server answers. Closing the connection at the
// end destroys the windows the test made on it. DISPLAY is restored after
// each test.
class LocalXServerTest : public ::testing::Test {
protected:
    ~LocalXServerTest() override
    {
        if (connection != nullptr)
            xcb_disconnect(connection);
    }

    void SetUp() override
    {
        const char* value = std::getenv("DISPLAY");
        if (value == nullptr || value[0] != ':')
            GTEST_SKIP() << "no local DISPLAY";
        serverDisplay = value;
        // A server whose last client just left may still be starting over.
        connection = xcb_connect(nullptr, nullptr);
        for (int i = 0; i < 50 && xcb_connection_has_error(connection) != 0; ++i) {
            xcb_disconnect(connection);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            connection = xcb_connect(nullptr, nullptr);
        }
        if (xcb_connection_has_error(connection) != 0)
            GTEST_SKIP() << "no X server answers on " << serverDisplay;
    }

    std::string serverDisplay;
    xcb_connection_t* connection = nullptr;
    ScopedEnvironment environment{"DISPLAY"};
};

// The same on an Xvfb of this test's own, with a window of this process
// shown on it. Skipped when no Xvfb starts.
class PrivateXServerTest : public LocalXServerTest {
protected:
    void SetUp() override
    {
        if (privateServer.Display().empty())
            GTEST_SKIP() << "no Xvfb of the test's own";
        ScopedEnvironment::Set("DISPLAY", privateServer.Display().c_str());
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

    // Until the server has done what the connection asked of it.
    void Sync() { std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); }

    PrivateXServer privateServer;
    xcb_window_t root = 0;
    xcb_window_t window = 0;
};

}  // namespace korvane::testing
