// A progress line on a terminal: steps done of the total, elapsed and remaining time, redrawn in place.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace progress {

// The line's text without the carriage return: "LABEL: 120 of 1914 steps (6%), EXTRA, 0:06 elapsed, 1:30 left".
// total <= 0 means the total is not known (no percentage and no time left); extra may be empty.
std::string FormatLine(const std::string& label, long long done, long long total, const std::string& extra,
                       double elapsedSeconds);
// Seconds as "M:SS", or "H:MM:SS" from an hour on.
std::string FormatDuration(double seconds);

// Draws the line on `stream` only when that stream is a terminal; otherwise prints nothing at all.
// Redraws at most every `interval` of real time (the last step is always drawn); Finish ends the line.
class Line {
public:
    Line(std::FILE* stream, std::string label, long long total,
         std::chrono::milliseconds interval = std::chrono::milliseconds(100));
    // As above, but shown or not as `shown` says (tests, or a caller that knows better).
    Line(std::FILE* stream, std::string label, long long total, bool shown,
         std::chrono::milliseconds interval = std::chrono::milliseconds(100));
    ~Line();
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    bool Shown() const { return m_shown; }
    // Reports `done` steps; `extra` is shown after the count ("86 frames written").
    void Update(long long done, const std::string& extra = {});
    // Ends the line (the last state stays on screen, followed by a newline). Called by the destructor too.
    void Finish();

private:
    void Draw(const std::string& text);

    std::FILE* m_stream;
    std::string m_label;
    long long m_total;
    bool m_shown;
    bool m_drawn = false;
    bool m_finished = false;
    std::chrono::milliseconds m_interval;
    std::chrono::steady_clock::time_point m_started;
    std::chrono::steady_clock::time_point m_lastDrawn;
    std::size_t m_lastWidth = 0;
};

// True when the stream is a terminal.
bool IsTerminal(std::FILE* stream);

}  // namespace progress
