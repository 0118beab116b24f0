#include "files/output_buffer.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Below and above the size that gets memory of its own: what was written
// stays, and the file fills its room without moving.
TEST(OutputBuffer, KeepsWhatWasWrittenAndTakesTheWholeFileWithoutMoving)
{
    for (const std::size_t size : {std::size_t{1000}, std::size_t{40} << 20}) {
        SCOPED_TRACE(size);
        std::string out = "head";
        ReserveOutput(out, size);
        EXPECT_EQ(out, "head");
        const char* const where = out.data();
        out.append(size - out.size(), 'x');
        EXPECT_EQ(out.data(), where);
        EXPECT_EQ(out.size(), size);
        EXPECT_EQ(out.compare(0, 5, "headx"), 0);
        EXPECT_EQ(out.back(), 'x');
    }
}

TEST(OutputBuffer, NeverShrinks)
{
    std::string out(100, 'a');
    out.reserve(5000);
    const std::size_t capacity = out.capacity();
    ReserveOutput(out, 10);
    EXPECT_EQ(out.capacity(), capacity);
    EXPECT_EQ(out, std::string(100, 'a'));
}

}  // namespace
}  // namespace korvane
