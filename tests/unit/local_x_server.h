#pragma once

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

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

}  // namespace korvane::testing
