#include "xclient/probe_connection.h"
#include "xclient/window_search.h"
#include "core/settings.h"
#include "core/timer_core.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace korvane {
namespace {

std::string HostTitle()
{
    ProbeConnection probe;
    return FindHostWindowTitle(probe);
}

// Creates windows of this process on the X server of DISPLAY and checks which
// title the host-window search picks. Skipped when no server answers.
class HostWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || display[0] == '\0')
            GTEST_SKIP() << "DISPLAY is not set";
        // A server without -noreset refuses connections for a moment while it
        // resets after the previous test's client left.
        static bool serverMissing = false;
        for (int attempt = 0; attempt < 20 && !serverMissing; ++attempt) {
            connection_ = xcb_connect(nullptr, nullptr);
            if (!xcb_connection_has_error(connection_))
                break;
            xcb_disconnect(connection_);
            connection_ = nullptr;
            usleep(50000);
        }
        serverMissing = connection_ == nullptr;
        if (serverMissing)
            GTEST_SKIP() << "no X server answers on " << display;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        pidAtom_ = Intern("_NET_WM_PID");
        nameAtom_ = Intern("_NET_WM_NAME");
        utf8Atom_ = Intern("UTF8_STRING");
    }

    // Closing the connection destroys every window it created.
    void TearDown() override
    {
        if (connection_ != nullptr)
            xcb_disconnect(connection_);
    }

    struct Window {
        xcb_window_t parent;
        std::uint16_t width;
        std::uint16_t height;
        std::uint32_t pid;
        const char* utf8Title;    // _NET_WM_NAME, none when null
        const char* legacyTitle;  // WM_NAME, none when null
        bool mapped;
    };

    xcb_window_t Create(const Window& w)
    {
        const xcb_window_t id = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, id, w.parent, 0, 0, w.width, w.height,
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id, pidAtom_, XCB_ATOM_CARDINAL,
                            32, 1, &w.pid);
        if (w.utf8Title != nullptr)
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id, nameAtom_, utf8Atom_, 8,
                                static_cast<std::uint32_t>(std::strlen(w.utf8Title)), w.utf8Title);
        if (w.legacyTitle != nullptr)
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME,
                                XCB_ATOM_STRING, 8,
                                static_cast<std::uint32_t>(std::strlen(w.legacyTitle)),
                                w.legacyTitle);
        if (w.mapped)
            xcb_map_window(connection_, id);
        return id;
    }

    // Makes sure the server has carried out every request sent so far.
    void Sync()
    {
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    static std::uint32_t Own() { return static_cast<std::uint32_t>(getpid()); }
    static std::uint32_t Stranger()
    {
        std::uint32_t pid = 0x7ffffff0u;
        while (pid == Own() || pid == static_cast<std::uint32_t>(getppid()))
            --pid;
        return pid;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = 0;

private:
    xcb_atom_t Intern(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : 0;
        std::free(reply);
        return atom;
    }

    xcb_atom_t nameAtom_ = 0;
    xcb_atom_t utf8Atom_ = 0;
};

TEST_F(HostWindowTest, NoOwnWindowGivesNoTitle)
{
    Create({root_, 800, 600, Stranger(), "Someone else", nullptr, true});
    Sync();
    EXPECT_EQ(HostTitle(), "");
}

TEST_F(HostWindowTest, LargestViewableOwnWindowWins)
{
    Create({root_, 100, 100, Own(), "Small", nullptr, true});
    Create({root_, 300, 200, Own(), "Large", nullptr, true});
    Create({root_, 900, 900, Own(), "Unmapped", nullptr, false});
    Create({root_, 900, 900, Stranger(), "Foreign", nullptr, true});
    Sync();
    EXPECT_EQ(HostTitle(), "Large");
}

// The search as a child process of this one runs it, so that this process is
// the parent. (Tagging a window with our own parent's id instead would show it
// to every test that the same runner starts in parallel.)
std::string TitleFoundByChild()
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const std::string title = HostTitle();
        const ssize_t written = write(pipeEnds[1], title.data(), title.size());
        _exit(written == static_cast<ssize_t>(title.size()) ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::string title;
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        title.append(buffer, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    waitpid(child, nullptr, 0);
    return title;
}

TEST_F(HostWindowTest, ParentProcessWindowCounts)
{
    Create({root_, 400, 300, Own(), "Host", nullptr, true});
    Create({root_, 800, 600, Stranger(), "Someone else", nullptr, true});
    Sync();
    EXPECT_EQ(TitleFoundByChild(), "Host");
}

TEST_F(HostWindowTest, FirstOfEquallyLargeWindowsWins)
{
    // Children are listed bottom of the stack first, that is in creation order.
    Create({root_, 200, 200, Own(), "First", nullptr, true});
    Create({root_, 200, 200, Own(), "Second", nullptr, true});
    Create({root_, 100, 400, Own(), "Same area, later", nullptr, true});
    Sync();
    EXPECT_EQ(HostTitle(), "First");
}

TEST_F(HostWindowTest, UntitledWindowIsPassedOverHoweverLarge)
{
    Create({root_, 100, 100, Own(), "Titled", nullptr, true});
    Create({root_, 700, 700, Own(), nullptr, nullptr, true});
    Create({root_, 600, 600, Own(), "", "", true});
    Sync();
    EXPECT_EQ(HostTitle(), "Titled");
}

TEST_F(HostWindowTest, Utf8TitleIsPreferredAndLegacyTitleIsTheFallback)
{
    Create({root_, 100, 100, Own(), "Sm\xc3\xa5 \xe2\x80\x93 UTF-8", "Legacy small", true});
    Sync();
    EXPECT_EQ(HostTitle(), "Sm\xc3\xa5 \xe2\x80\x93 UTF-8");
    // Latin-1 bytes of WM_NAME are taken unchanged.
    Create({root_, 200, 200, Own(), nullptr, "Caf\xe9", true});
    Sync();
    EXPECT_EQ(HostTitle(), "Caf\xe9");
}

TEST_F(HostWindowTest, WalkStopsTwoLevelsBelowTheRoot)
{
    const xcb_window_t frame = Create({root_, 500, 500, Stranger(), "Frame", nullptr, true});
    const xcb_window_t client = Create({frame, 50, 50, Own(), "Depth two", nullptr, true});
    Create({client, 400, 400, Own(), "Depth three", nullptr, true});
    Sync();
    EXPECT_EQ(HostTitle(), "Depth two");
}

// A window of a tree built for one walk: `parent` is the index of an earlier
// row, or -1 for a child of the root.
struct TreeWindow {
    int parent;
    std::uint16_t width;
    std::uint16_t height;
    bool own;
    const char* title;  // _NET_WM_NAME, none when null
    bool mapped;
};

struct WalkCase {
    const char* name;
    std::vector<TreeWindow> windows;
    const char* expected;
};

// The walk goes depth first, each window before its children, however its
// requests are sent: ties and the depth limit show the order.
TEST_F(HostWindowTest, WalkOrderDecidesBetweenEquallyLargeWindows)
{
    const WalkCase cases[] = {
        {"a deeper window visited first beats a later top-level one",
         {{-1, 500, 500, false, "Frame", true},
          {0, 200, 200, true, "Deep first", true},
          {-1, 200, 200, true, "Top-level later", true}},
         "Deep first"},
        {"a window comes before its equally large child",
         {{-1, 200, 200, true, "Parent", true}, {0, 200, 200, true, "Child", true}},
         "Parent"},
        {"the first subtree wins over an equal window in a later one",
         {{-1, 500, 500, false, "Frame A", true},
          {0, 300, 300, true, "Under A", true},
          {-1, 500, 500, false, "Frame B", true},
          {2, 300, 300, true, "Under B", true}},
         "Under A"},
        {"children stay with their own parent among siblings with more or fewer children",
         {{-1, 500, 500, false, "Frame A", true},
          {0, 10, 10, false, "A one", true},
          {0, 10, 10, false, "A two", true},
          {0, 10, 10, false, "A three", true},
          {-1, 500, 500, false, "Frame B", true},
          {-1, 500, 500, false, "Frame C", true},
          {5, 100, 100, true, "Under C", true},
          {-1, 100, 100, true, "Top-level D", true},
          {7, 100, 100, true, "Under D", true}},
         "Under C"},
        {"an untitled window does not keep an equal later one out",
         {{-1, 500, 500, false, "Frame", true},
          {0, 300, 300, true, nullptr, true},
          {-1, 300, 300, true, "Titled later", true}},
         "Titled later"},
        {"a child of an unmapped window is not viewable",
         {{-1, 500, 500, false, "Hidden frame", false},
          {0, 400, 400, true, "Hidden", true},
          {-1, 100, 100, true, "Shown", true}},
         "Shown"},
    };
    for (const WalkCase& walk : cases) {
        SCOPED_TRACE(walk.name);
        std::vector<xcb_window_t> ids;
        for (const TreeWindow& w : walk.windows) {
            const xcb_window_t parent = w.parent < 0 ? root_ : ids[static_cast<std::size_t>(w.parent)];
            ids.push_back(Create({parent, w.width, w.height, w.own ? Own() : Stranger(), w.title,
                                  nullptr, w.mapped}));
        }
        Sync();
        EXPECT_EQ(HostTitle(), walk.expected);
        // Children go with their parents.
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (walk.windows[i].parent < 0)
                xcb_destroy_window(connection_, ids[i]);
        Sync();
    }
}

// Every live instance of the plug-in probes on a worker thread of its own, so
// probes of one process run at the same time.
TEST_F(HostWindowTest, ProbesOnSeveralThreadsRunTogether)
{
    Create({root_, 300, 200, Own(), "Shared", nullptr, true});
    Sync();
    constexpr int kThreads = 4;
    constexpr int kProbesEach = 5;
    std::atomic<int> found{0};
    std::vector<std::thread> probing;
    for (int t = 0; t < kThreads; ++t)
        probing.emplace_back([&found] {
            for (int i = 0; i < kProbesEach; ++i)
                found += HostTitle() == "Shared" ? 1 : 0;
        });
    for (std::thread& thread : probing)
        thread.join();
    EXPECT_EQ(found, kThreads * kProbesEach);
}

// Windows of this process that come and go before the one that stays, as a
// host's short-lived dialogs do: those that vanish while the walk runs are
// skipped, and the walk goes on to the windows after them and below those.
TEST_F(HostWindowTest, WindowsVanishingDuringTheWalkAreSkipped)
{
    const xcb_window_t frame = Create({root_, 500, 400, Stranger(), "Frame", nullptr, true});
    Create({frame, 400, 300, Own(), "Stable", nullptr, true});
    Sync();
    std::atomic<bool> stop{false};
    std::thread churn([&] {
        xcb_connection_t* other = xcb_connect(nullptr, nullptr);
        const std::uint32_t below = XCB_STACK_MODE_BELOW;
        std::deque<xcb_window_t> alive;
        while (!stop) {
            const xcb_window_t frame = xcb_generate_id(other);
            xcb_create_window(other, XCB_COPY_FROM_PARENT, frame, root_, 0, 0, 50, 50, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
            // Listed before the stable window's frame, so the walk meets the
            // vanishing ones first.
            xcb_configure_window(other, frame, XCB_CONFIG_WINDOW_STACK_MODE, &below);
            const xcb_window_t client = xcb_generate_id(other);
            xcb_create_window(other, XCB_COPY_FROM_PARENT, client, frame, 0, 0, 40, 40, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
            const std::uint32_t pid = Own();
            for (const xcb_window_t window : {frame, client})
                xcb_change_property(other, XCB_PROP_MODE_REPLACE, window, pidAtom_,
                                    XCB_ATOM_CARDINAL, 32, 1, &pid);
            xcb_map_window(other, client);
            xcb_map_window(other, frame);
            alive.push_back(frame);
            if (alive.size() > 40) {
                xcb_destroy_window(other, alive.front());
                alive.pop_front();
            }
            xcb_flush(other);
        }
        xcb_disconnect(other);
    });
    int found = 0;
    constexpr int kProbes = 20;
    for (int i = 0; i < kProbes; ++i)
        found += HostTitle() == "Stable" ? 1 : 0;
    stop = true;
    churn.join();
    EXPECT_EQ(found, kProbes);
    xcb_destroy_window(connection_, frame);
}

// Ticks a live core every 100 ms from a thread of its own, as the plug-in's
// worker does, until destroyed.
class TickingCore {
public:
    TickingCore()
        : worker_([this] {
              while (!stop_) {
                  core.Tick();
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              }
          })
    {
    }
    ~TickingCore()
    {
        stop_ = true;
        worker_.join();
    }

    // Polls the project name until it equals `expected` or `seconds` pass.
    std::string AwaitName(const std::string& expected, double seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration<double>(seconds);
        std::string name = core.GetProjectName();
        while (name != expected && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            name = core.GetProjectName();
        }
        return name;
    }

    TimerCore core{true};

private:
    std::atomic<bool> stop_{false};
    std::thread worker_;
};

TEST_F(HostWindowTest, RunningInstanceTakesTheNameWithinTheProbeInterval)
{
    Create({root_, 1000, 700, Own(), "*My Song.RPP - REAPER v7.0", nullptr, true});
    Sync();
    TickingCore ticking;
    EXPECT_EQ(ticking.AwaitName("My Song", 2.5), "My Song");
}

TEST_F(HostWindowTest, TypedNameIsKeptWhileTheHostWindowHasATitle)
{
    Create({root_, 1000, 700, Own(), "Host Song - Host", nullptr, true});
    Sync();
    TickingCore ticking;
    ticking.core.SetProjectName("Typed");
    // Longer than one probe interval without a change.
    EXPECT_EQ(ticking.AwaitName("Host Song", 2.5), "Typed");

    // Switching the detection off and on hands the name back to the window.
    ticking.core.SetSetting(AutoName, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ticking.core.SetSetting(AutoName, 1);
    EXPECT_EQ(ticking.AwaitName("Host Song", 2.5), "Host Song");
}

}  // namespace
}  // namespace korvane
