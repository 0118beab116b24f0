#pragma once

// An X server that takes connections and never answers, for the tests of a
// probe that must not hang on it.

#include "tests/fake_x_display.h"

#include <unistd.h>

#include <atomic>
#include <vector>

namespace korvane::testing {

class SilentXServer : public FakeXDisplay {
public:
    SilentXServer() : FakeXDisplay(47000) { Start([this] { Accept(); }); }
    ~SilentXServer() { HangUp(); }

    int Connections() const { return connections.load(); }

    // Closes every connection, which ends any read waiting on one of them.
    void HangUp()
    {
        Stop();
        for (const int fd : accepted)
            ::close(fd);
        accepted.clear();
    }

private:
    void Accept()
    {
        for (int fd = AcceptClient(); fd >= 0; fd = AcceptClient()) {
            accepted.push_back(fd);
            ++connections;
        }
    }

    std::atomic<int> connections{0};
    std::vector<int> accepted;
};

}  // namespace korvane::testing
