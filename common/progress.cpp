// The progress line: its text, and its drawing on a terminal only.
#include "common/progress.h"

#include <unistd.h>

#include <cmath>

namespace progress {

std::string FormatDuration(double seconds)
{
    long long whole = seconds > 0 && std::isfinite(seconds) ? static_cast<long long>(seconds + 0.5) : 0;
    long long hours = whole / 3600, minutes = whole / 60 % 60, secs = whole % 60;
    char text[48];
    if (hours > 0)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", hours, minutes, secs);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", minutes, secs);
    return text;
}

std::string FormatLine(const std::string& label, long long done, long long total, const std::string& extra,
                       double elapsedSeconds)
{
    std::string text = label.empty() ? std::string() : label + ": ";
    if (total > 0) {
        long long percent = done >= total ? 100 : done * 100 / total;
        text += std::to_string(done) + " of " + std::to_string(total) + " steps (" + std::to_string(percent) + "%)";
    } else {
        text += std::to_string(done) + " steps";
    }
    if (!extra.empty())
        text += ", " + extra;
    text += ", " + FormatDuration(elapsedSeconds) + " elapsed";
    // The time left is only guessed once some work shows the pace.
    if (total > 0 && done > 0 && done < total)
        text += ", " + FormatDuration(elapsedSeconds / static_cast<double>(done) * static_cast<double>(total - done)) +
                " left";
    return text;
}

bool IsTerminal(std::FILE* stream) { return stream && isatty(fileno(stream)) == 1; }

Line::Line(std::FILE* stream, std::string label, long long total, std::chrono::milliseconds interval)
    : Line(stream, std::move(label), total, IsTerminal(stream), interval)
{
}

Line::Line(std::FILE* stream, std::string label, long long total, bool shown, std::chrono::milliseconds interval)
    : m_stream(stream), m_label(std::move(label)), m_total(total), m_shown(shown && stream), m_interval(interval),
      m_started(std::chrono::steady_clock::now())
{
}

Line::~Line() { Finish(); }

void Line::Update(long long done, const std::string& extra)
{
    if (!m_shown || m_finished)
        return;
    auto now = std::chrono::steady_clock::now();
    bool last = m_total > 0 && done >= m_total;
    if (m_drawn && !last && now - m_lastDrawn < m_interval)
        return;
    m_lastDrawn = now;
    Draw(FormatLine(m_label, done, m_total, extra, std::chrono::duration<double>(now - m_started).count()));
}

void Line::Draw(const std::string& text)
{
    // Spaces wipe what a longer earlier line left; no terminal codes are needed for that.
    std::string padded = text;
    if (padded.size() < m_lastWidth)
        padded.append(m_lastWidth - padded.size(), ' ');
    m_lastWidth = text.size();
    std::fprintf(m_stream, "\r%s", padded.c_str());
    std::fflush(m_stream);
    m_drawn = true;
}

void Line::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_shown && m_drawn) {
        std::fputc('\n', m_stream);
        std::fflush(m_stream);
    }
}

}  // namespace progress
