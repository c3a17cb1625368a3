/*
 * Rewrites one terminal line, with Due as the gate that Show passes through before it writes. The
 * shown flag records that text is on the screen: Show sets it, and Finish clears the line only
 * when it is set, so repeated calls write nothing more.
 */
#include "engine/core/ProgressLine.h"

#include <chrono>
#include <iostream>
#include <utility>

#include <unistd.h>

namespace engine {

ProgressLine ProgressLine::ForStderr(double intervalSeconds, double delaySeconds) {
    const auto steady = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    return ProgressLine(std::cerr, ::isatty(STDERR_FILENO) == 1, steady, intervalSeconds, delaySeconds);
}

// The start time calls the clock member, so clock must stay declared before start and lastShown.
ProgressLine::ProgressLine(std::ostream& o, bool isTerminal, Clock c, double intervalSeconds, double delaySeconds)
    : out(&o), terminal(isTerminal), clock(std::move(c)), interval(intervalSeconds), delay(delaySeconds),
      start(clock()), lastShown(start) {}

ProgressLine::ProgressLine(ProgressLine&& other) noexcept
    : out(other.out), terminal(other.terminal), clock(std::move(other.clock)), interval(other.interval),
      delay(other.delay), start(other.start), lastShown(other.lastShown), shown(other.shown) {
    other.terminal = false;  // the moved-from line clears nothing
    other.shown = false;
}

ProgressLine::~ProgressLine() { Finish(); }

double ProgressLine::Elapsed() const { return clock() - start; }

bool ProgressLine::Due() const {
    if (!terminal) return false;
    const double now = clock();
    if (now - start < delay) return false;
    // The first line waits for the delay only. With a delay of 1.0 and an interval of 0.25,
    // nothing shows at 0.9, the first line can appear at 1.0 and the next at 1.25.
    return !shown || now - lastShown >= interval;
}

void ProgressLine::Show(std::string_view text) {
    if (!Due()) return;
    *out << '\r' << text << "\x1b[K" << std::flush;
    lastShown = clock();
    shown = true;
}

void ProgressLine::Finish() {
    if (!shown) return;
    *out << "\r\x1b[K" << std::flush;
    shown = false;
}

}  // namespace engine
