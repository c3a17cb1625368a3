#pragma once
// One status line for long runs on a terminal: each Show rewrites it in place
// ("\r", the text, erase to the end of the line), at most once per interval
// and only once the run has lasted `delay` seconds, so short runs print
// nothing. When the stream is not a terminal (a pipe, a log file, CI) it
// writes nothing at all. Finish (or the destructor) clears the line, so
// whatever is printed next starts on a clean one. Main thread.
//
//   engine::ProgressLine progress = engine::ProgressLine::ForStderr();
//   while (running) {
//       ...
//       if (progress.Due()) progress.Show(fmt::format("landings {}", landings));
//   }
//
// The wall clock here is only for the display; nothing in the run reads it.

#include <functional>
#include <ostream>
#include <string_view>

namespace engine {

class ProgressLine {
public:
    // Seconds on a monotonic clock.
    using Clock = std::function<double()>;

    // std::cerr, when stderr is a terminal; silent otherwise.
    static ProgressLine ForStderr(double intervalSeconds = 0.25, double delaySeconds = 1.0);

    ProgressLine(std::ostream& out, bool terminal, Clock clock, double intervalSeconds, double delaySeconds);
    ~ProgressLine();
    ProgressLine(ProgressLine&& other) noexcept;
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    ProgressLine& operator=(ProgressLine&&) = delete;

    // True when a Show now would be written: cheap enough for every frame.
    bool Due() const;
    void Show(std::string_view text);
    void Finish();
    // Wall seconds since the line was made.
    double Elapsed() const;

private:
    std::ostream* out;
    bool terminal;
    Clock clock;
    double interval, delay, start, lastShown;
    bool shown = false;
};

}  // namespace engine
