/*
 * Drives a progress line by a hand-set clock and compares the exact bytes it writes, where \r
 * returns to the start of the line and \x1b[K erases to its end.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/core/ProgressLine.h"

namespace {

// A line on a stepped clock: 0.25 s between updates, nothing in the first second.
struct Line {
    explicit Line(bool terminal) : line(out, terminal, [this] { return now; }, 0.25, 1.0) {}
    // out and now stand before line because members are built in this order and destroyed in
    // reverse: line refers to both for as long as it lives.
    std::ostringstream out;
    double now = 100.0;
    engine::ProgressLine line;
};

TEST(ProgressLine, ATerminalGetsOneThrottledLineRewrittenInPlaceAndClearedAtTheEnd) {
    Line t(true);
    t.line.Show("early");
    t.now += 0.9;
    t.line.Show("still early");
    EXPECT_EQ(t.out.str(), "") << "a short run prints nothing";
    t.now += 0.2;
    ASSERT_TRUE(t.line.Due());
    t.line.Show("a");
    t.now += 0.1;
    EXPECT_FALSE(t.line.Due());
    t.line.Show("too soon");
    t.now += 0.2;
    // At 101.4 this is 0.3 s after a, past the 0.25 s gap; the call at 101.2 came only 0.1 s after
    // it.
    t.line.Show("b");
    t.line.Finish();
    t.line.Finish();
    EXPECT_EQ(t.out.str(), "\ra\x1b[K\rb\x1b[K\r\x1b[K") << "one clear, however often it is finished";
}

TEST(ProgressLine, APipeOrLogFileGetsNothing) {
    Line p(false);
    p.now += 10.0;
    EXPECT_FALSE(p.line.Due());
    p.line.Show("x");
    p.line.Finish();
    EXPECT_EQ(p.out.str(), "");
}

TEST(ProgressLine, TheDestructorClearsAShownLineAndAMovedFromLineClearsNothing) {
    std::ostringstream out;
    double now = 0.0;
    {
        engine::ProgressLine first(out, true, [&now] { return now; }, 0.25, 0.0);
        first.Show("x");
        engine::ProgressLine second(std::move(first));
    }
    EXPECT_EQ(out.str(), "\rx\x1b[K\r\x1b[K");
}

}  // namespace
