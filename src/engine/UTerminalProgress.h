// The progress line of a headless run on a terminal: one line per item, rewritten in place.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace corvantis {

// Shows, for the item in hand, rows done / total, percent, rows per second, elapsed and remaining
// time, rewriting its line at most four times a second; the item's last figures stay on the line
// when it ends. Only for a terminal: a run whose standard error is a file or a pipe prints none.
class TTerminalProgress {
public:
    static constexpr double kRefreshMilliseconds = 250;

    using TWrite = std::function<void(const std::string& text)>;
    // Writes to standard error unless given another writer (tests).
    explicit TTerminalProgress(TWrite write = {});
    // An item that never ended (it failed) leaves its line as it was, and the cursor below it.
    ~TTerminalProgress();
    TTerminalProgress(const TTerminalProgress&) = delete;
    TTerminalProgress& operator=(const TTerminalProgress&) = delete;

    void Start(const std::string& item, std::int64_t total, double now);
    // Rewrites the line unless it was written less than a quarter of a second ago.
    void Progress(std::int64_t done, double now);
    void End(std::int64_t done, double now);

    // "item: 250 / 1000 rows  25 %  500 rows/s  elapsed 00:00:00  remaining 00:00:02"; without a
    // known total the count, speed and elapsed time only.
    static std::string Line(const std::string& item, std::int64_t done, std::int64_t total, double elapsedMs);

    // Whether standard error is a terminal.
    static bool StandardErrorIsTerminal();

private:
    void Show(std::int64_t done, double now, const char* ending);

    TWrite m_write;
    std::string m_item;
    std::int64_t m_total = -1;
    double m_start = 0;
    double m_shown = 0;
    bool m_active = false;
};

}  // namespace corvantis
