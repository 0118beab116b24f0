#include "editor/logic/clipboard_paste.h"
#include "local_x_server.h"
#include "scoped_environment.h"
#include "tests/scripted_x_server.h"
#include "wait_for.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <string>

namespace korvane {
namespace {

using namespace std::chrono_literals;
using DISTRHO::ClipboardPaste;

// Far beyond what any answer in these tests takes.
constexpr auto kLongPatience = std::chrono::hours(1);

// Looks for the answer as idle calls would, until there is one.
std::optional<std::string> AwaitAnswer(ClipboardPaste& paste)
{
    std::optional<std::string> answer;
    testing::WaitFor([&] { return (answer = paste.Answer()).has_value(); });
    return answer;
}

// The test's connection owns the clipboard of its own X server with its
// window, and answers for it when the test says.
class ClipboardPasteTest : public testing::PrivateXServerTest {
protected:
    void SetUp() override
    {
        PrivateXServerTest::SetUp();
        if (IsSkipped())
            return;
        clipboard = Atom("CLIPBOARD");
        targets = Atom("TARGETS");
        utf8 = Atom("UTF8_STRING");
    }

    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_NONE;
        std::free(reply);
        return atom;
    }

    void Own()
    {
        xcb_set_selection_owner(connection, window, clipboard, XCB_CURRENT_TIME);
        Sync();
    }

    // Answers every request for the clipboard with `text` as UTF8_STRING
    // until the paste has its answer.
    std::optional<std::string> Serve(ClipboardPaste& paste, const std::string& text)
    {
        std::optional<std::string> answer;
        testing::WaitFor([&] {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
                if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST)
                    Answer(*reinterpret_cast<xcb_selection_request_event_t*>(event), text);
                std::free(event);
            }
            return (answer = paste.Answer()).has_value();
        });
        return answer;
    }

    void Answer(const xcb_selection_request_event_t& request, const std::string& text)
    {
        if (request.target == targets)
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, request.property, XCB_ATOM_ATOM,
                                32, 1, &utf8);
        else
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, request.property, request.target,
                                8, static_cast<std::uint32_t>(text.size()), text.data());
        xcb_selection_notify_event_t notice{};
        notice.response_type = XCB_SELECTION_NOTIFY;
        notice.requestor = request.requestor;
        notice.selection = request.selection;
        notice.target = request.target;
        notice.property = request.target == targets || request.target == utf8 ? request.property : XCB_NONE;
        xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notice));
        xcb_flush(connection);
    }

    xcb_atom_t clipboard = XCB_NONE;
    xcb_atom_t targets = XCB_NONE;
    xcb_atom_t utf8 = XCB_NONE;
};

// Nobody owns the clipboard: the answer comes at once, and it is empty.
TEST_F(ClipboardPasteTest, NoOwnerPastesNothing)
{
    ClipboardPaste paste(kLongPatience);
    EXPECT_FALSE(paste.Answer().has_value());
    paste.Ask();
    EXPECT_EQ(AwaitAnswer(paste), std::string());
    EXPECT_FALSE(paste.Answer().has_value()) << "an answer is given once";
}

// An owner that keeps its answer back is given up after the patience; the
// next paste from an owner that answers brings its text, not nothing and
// not an earlier one.
TEST_F(ClipboardPasteTest, AnOwnerThatKeepsItsAnswerBackCostsOnlyThatPaste)
{
    ClipboardPaste paste(300ms);
    Own();
    paste.Ask();
    EXPECT_EQ(AwaitAnswer(paste), std::string());
    paste.Ask();
    EXPECT_EQ(Serve(paste, "fresh"), "fresh");
    paste.Ask();
    EXPECT_EQ(Serve(paste, "newer"), "newer");
}

TEST_F(ClipboardPasteTest, ATextBeyondTheLimitPastesNothing)
{
    const struct {
        std::size_t size;
        bool pasted;
    } cases[] = {{16, true}, {17, false}, {64 * 1024, false}};
    Own();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        ClipboardPaste paste(kLongPatience, 16);
        const std::string text(c.size, 'x');
        paste.Ask();
        EXPECT_EQ(Serve(paste, text), c.pasted ? text : std::string());
    }
}

// A server that takes the connection and never answers holds up neither the
// idle calls nor the editor's end.
TEST(ClipboardPasteSilentServerTest, ClosingTheEditorWaitsForNoOne)
{
    testing::ScriptedXServer server(testing::Behaviour::Silent);
    ASSERT_FALSE(server.Display().empty()) << "no free display number";
    ScopedEnvironment environment{"DISPLAY"};
    ScopedEnvironment::Set("DISPLAY", server.Display().c_str());

    auto paste = std::make_unique<ClipboardPaste>(kLongPatience);
    paste->Ask();
    ASSERT_TRUE(testing::WaitFor([&] { return server.Connections() > 0; }, 5s))
        << "the paste never reached the server";
    EXPECT_FALSE(paste->Answer().has_value());
    auto destroyed = std::async(std::launch::async, [&paste] { paste.reset(); });
    // Far beyond what a cut connection takes.
    EXPECT_EQ(destroyed.wait_for(10s), std::future_status::ready);
    server.HangUp();
}

}  // namespace
}  // namespace korvane
