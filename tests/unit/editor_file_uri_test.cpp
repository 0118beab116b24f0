#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "editor/logic/file_uri.h"

using namespace DISTRHO;

namespace {

TEST(PathFromFileUri, DecodesEveryEscapedByte)
{
    struct Case {
        const char* uri;
        const char* path;
    };
    // As GLib's filename_to_uri writes them: every byte outside the
    // unreserved set is escaped, UTF-8 letters byte by byte.
    const Case cases[] = {
        {"file:///home/j/J%C3%BCrgen%20%26%20Co/Exporte%20100%25/K%C3%BCnstler.csv",
         "/home/j/Jürgen & Co/Exporte 100%/Künstler.csv"},
        {"file:///tmp/%E6%9B%B2.xlsx", "/tmp/\xE6\x9B\xB2.xlsx"},
        {"file:///a/%3F%23%3b%2Fb", "/a/?#;/b"},
        {"file:///%c3%a9t%C3%A9", "/\xC3\xA9t\xC3\xA9"},
        {"file:///plain/name.pdf", "/plain/name.pdf"},
        {"file://localhost/srv/x", "/srv/x"},
        {"FILE:///upper/scheme", "/upper/scheme"},
        // A byte that is not UTF-8 is a legal Linux file name and stays.
        {"file:///raw/%FF", "/raw/\xFF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathFromFileUri(c.uri), std::optional<std::string>(c.path)) << c.uri;
}

TEST(PathFromFileUri, RefusesWhatIsNoLocalFile)
{
    const std::string withNul = std::string("file:///a") + '\0' + "b";
    const std::string refused[] = {
        "",
        "/home/j/plain-path.csv",
        "https://example.com/x.csv",
        "sftp://host/x.csv",
        "file://server/share/x.csv",
        "file:",
        "file://",
        "file:relative/x",
        "file:///nul%00byte",
        withNul,
        "file:///broken%2",
        "file:///broken%",
        "file:///broken%G1",
        "file:///frag#ment",
    };
    for (const std::string& uri : refused)
        EXPECT_EQ(PathFromFileUri(uri), std::nullopt) << uri;
}

}  // namespace
