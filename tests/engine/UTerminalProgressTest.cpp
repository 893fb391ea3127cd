/*
 * Checks the terminal progress display in two parts. The first is the static Line formatter, which
 * builds a row count, a percent, a speed, elapsed time and remaining time from the done, total and
 * elapsed values. The second is the object that writes through a callback: it rewrites one
 * terminal line with "\r" and "\x1b[K", throttles updates by the times it is given, and closes
 * lines with a newline.
 */
#include "engine/UTerminalProgress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvantis::test {
namespace {

// One formatter case: rows done, total rows (-1 when unknown), elapsed milliseconds, and the exact
// expected line.
struct LineCase {
    std::int64_t done, total;
    double elapsedMs;
    const char* expected;
};

constexpr LineCase kLines[] = {
    {0, 1000, 0, "s.t: 0 / 1000 rows  0 %  elapsed 00:00:00  remaining 00:00:00"},
    {250, 1000, 500, "s.t: 250 / 1000 rows  25 %  500 rows/s  elapsed 00:00:00  remaining 00:00:02"},
    {1000000, 1000000, 61000, "s.t: 1000000 / 1000000 rows  100 %  16393 rows/s  elapsed 00:01:01  remaining 00:00:00"},
    {12, -1, 3000, "s.t: 12 rows  4 rows/s  elapsed 00:00:03"},
    {0, 0, 10, "s.t: 0 / 0 rows  0 rows/s  elapsed 00:00:00"},
};

TEST(TerminalProgress, LineShowsCountsPercentSpeedAndTimes)
{
    for (const auto& c : kLines) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(TTerminalProgress::Line("s.t", c.done, c.total, c.elapsedMs), c.expected);
    }
}

TEST(TerminalProgress, RewritesItsLineAtMostFourTimesASecondAndEndsIt)
{
    std::vector<std::string> written;
    {
        TTerminalProgress progress([&](const std::string& text) { written.push_back(text); });
        progress.Start("t", 100, 1000);
        for (double now = 1001; now < 2000; now += 10)
            progress.Progress(static_cast<std::int64_t>(now - 1000) / 10, now);
        progress.End(100, 2000);
        progress.Start("u", -1, 3000);
    }
    // The seven writes are: Start, three throttled updates, End, the second Start, and the newline
    // that closes the unfinished line when the object is destroyed.
    ASSERT_EQ(written.size(), 1u + 3u + 1u + 1u + 1u);
    EXPECT_EQ(written[0], "\rt: 0 / 100 rows  0 %  elapsed 00:00:00  remaining 00:00:00\x1b[K");
    EXPECT_EQ(written[1].substr(0, 15), "\rt: 25 / 100 ro");
    // End writes its line even inside the throttle window. It shows 100 rows in 1 s as 100 rows/s
    // and finishes with a newline.
    EXPECT_EQ(written[4], "\rt: 100 / 100 rows  100 %  100 rows/s  elapsed 00:00:01  remaining 00:00:00\x1b[K\n");
    // The second item never ended: its line is closed when the progress goes.
    EXPECT_EQ(written[5], "\ru: 0 rows  elapsed 00:00:00\x1b[K");
    EXPECT_EQ(written[6], "\n");
}

}  // namespace
}  // namespace corvantis::test
