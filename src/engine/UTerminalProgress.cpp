/*
 * Draws one progress line per item on a terminal. Start records the item, its total and its start
 * time, then writes the first line. Progress rewrites the line only once kRefreshMilliseconds have
 * passed since the last write, which m_shown holds. End writes the final figures followed by a
 * newline. Show sends each write as a carriage return, the text from Line, an erase-to-end
 * sequence and an ending, so a shorter line fully replaces a longer one. All times are
 * milliseconds given by the caller.
 */
#include "engine/UTerminalProgress.h"

#include "dialect/UDBHelper.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

namespace corvantis {

namespace {

// Back to the line's start; after the text, the rest of an earlier, longer line is erased.
constexpr const char* kLineStart = "\r";
constexpr const char* kEraseRest = "\x1b[K";

}  // namespace

TTerminalProgress::TTerminalProgress(TWrite write) : m_write(std::move(write))
{
    // An empty writer falls back to standard error, flushed on every write so the line appears
    // before any newline.
    if (!m_write)
        m_write = [](const std::string& text) {
            std::fputs(text.c_str(), stderr);
            std::fflush(stderr);
        };
}

TTerminalProgress::~TTerminalProgress()
{
    if (m_active)
        m_write("\n");
}

bool TTerminalProgress::StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

std::string TTerminalProgress::Line(const std::string& item, std::int64_t done, std::int64_t total, double elapsedMs)
{
    const auto elapsed = static_cast<std::int64_t>(elapsedMs);
    std::string line = item + ": " + std::to_string(done);
    // A negative total means unknown. A total of zero still prints "/ 0", but no percent and no
    // remaining time.
    if (total >= 0)
        line += " / " + std::to_string(total);
    line += " rows";
    if (total > 0) {
        char percent[16];
        std::snprintf(percent, sizeof percent, "  %.0f %%", static_cast<double>(done) * 100.0 / static_cast<double>(total));
        line += percent;
    }
    const double seconds = elapsedMs / 1000.0;
    // Speed is left out at zero elapsed time, which Start's first line always has, so nothing is
    // divided by zero.
    if (seconds > 0)
        line += "  " + std::to_string(std::llround(static_cast<double>(done) / seconds)) + " rows/s";
    line += "  elapsed " + ElapsedTimeText(elapsed);
    if (total > 0)
        line += "  remaining " + ElapsedTimeText(EstimateRemaining(done, total, elapsed));
    return line;
}

void TTerminalProgress::Start(const std::string& item, std::int64_t total, double now)
{
    m_item = item;
    m_total = total;
    m_start = now;
    m_active = true;
    Show(0, now, "");
}

void TTerminalProgress::Progress(std::int64_t done, double now)
{
    if (m_active && now - m_shown >= kRefreshMilliseconds)
        Show(done, now, "");
}

void TTerminalProgress::End(std::int64_t done, double now)
{
    if (!m_active)
        return;
    Show(done, now, "\n");
    m_active = false;
}

void TTerminalProgress::Show(std::int64_t done, double now, const char* ending)
{
    m_shown = now;
    m_write(std::string(kLineStart) + Line(m_item, done, m_total, now - m_start) + kEraseRest + ending);
}

}  // namespace corvantis
