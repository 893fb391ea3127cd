/*
 * Writes log lines to files and to in-memory appenders. AppendLine stamps one line and appends it
 * to a file under its own lock. TLogger hands level-prefixed lines to each appender whose
 * threshold the level reaches. TLog::GetLogger keeps one logger per lower-cased name and wires the
 * "Global" one to DebugLog. Memory appenders keep timestamped lines and drop the oldest text once
 * it outgrows their capacity. Three separate locks guard file appends, logger lists and memory
 * lines.
 */
#include "base/ULog.h"

#include "base/UErrors.h"
#include "base/UStrUtils.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace corvantis {

namespace {

// Serialises AppendLine, so lines written by different threads of this process do not interleave
// in one file.
std::mutex& AppendLock()
{
    static std::mutex lock;
    return lock;
}

// Serialises the loggers' appender lists and the lines handed to appenders. Recursive, so that an
// appender that logs itself cannot deadlock its own thread.
std::recursive_mutex& LoggerLock()
{
    static std::recursive_mutex lock;
    return lock;
}

// Guards the lines of every memory appender.
std::mutex& MemoryLock()
{
    static std::mutex lock;
    return lock;
}

// Set by SetErrorLog and read by ErrorLog; this file never creates or deletes the appender.
TMemoryLogAppender* g_errorLog = nullptr;
constexpr mode_t kLogFileMode = 0600;

}  // namespace

std::string_view LevelPrefix(TLogLevel level)
{
    switch (level) {
    case TLogLevel::Fatal: return "[fatal]\t";
    case TLogLevel::Error: return "[error]\t";
    case TLogLevel::Warn: return "[warn]\t";
    case TLogLevel::Info: return "[info]\t";
    default: return "[debug]\t";
    }
}

std::string LogTimeStamp()
{
    const auto now = std::chrono::system_clock::now();
    // Keeps only the millisecond part of the time: epoch milliseconds ending in ...123 give 123,
    // which is printed as three digits.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    // The reentrant form, since several threads stamp lines at once.
    localtime_r(&seconds, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d:%03d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(millis));
    return text;
}

void AppendLine(const std::string& fileName, std::string_view text)
{
    // An empty file name turns file logging off without raising an error.
    if (fileName.empty())
        return;
    std::string line = "[" + LogTimeStamp() + "] ";
    line.append(text);
    line.append(kCrLf);

    // The file is opened and closed for every line, so a log that was moved away is created again
    // on the next line.
    std::lock_guard guard(AppendLock());
    // Logs hold table data: a new log file is readable by its owner only.
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kLogFileMode);
    if (fd < 0)
        throw EInOutError("Cannot open file \"" + fileName + "\"");
    bool written = true;
    for (std::size_t done = 0; done < line.size() && written;) {
        const ssize_t count = ::write(fd, line.data() + done, line.size() - done);
        // A write interrupted by a signal is retried.
        if (count < 0 && errno == EINTR)
            continue;
        // A partial write continues from done; a zero or failed write ends the loop.
        written = count > 0;
        done += written ? static_cast<std::size_t>(count) : 0;
    }
    // close is still called after a failed write, so the descriptor is released either way.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed)
        throw EInOutError("Cannot write file \"" + fileName + "\"");
}

void TMemoryLogAppender::Append(const std::string& line)
{
    std::string entry = LogTimeStamp();
    entry += '\t';
    entry += line;
    // The stamp is built outside the lock, which covers only the shared lines.
    std::lock_guard guard(MemoryLock());
    m_lines.push_back(std::move(entry));
    Trim();
}

std::string TMemoryLogAppender::Text() const
{
    std::lock_guard guard(MemoryLock());
    return TextLocked();
}

void TMemoryLogAppender::Clear()
{
    std::lock_guard guard(MemoryLock());
    m_lines.clear();
}

std::string TMemoryLogAppender::TextLocked() const
{
    std::string text;
    for (const auto& line : m_lines) {
        text += line;
        text += kCrLf;
    }
    return text;
}

void TMemoryLogAppender::Trim()
{
    if (m_capacity == 0)
        return;
    // Counting from 0, the full text is measured only on every (kChecksEvery + 2)th append, so the
    // lines can exceed capacity between checks.
    if (m_appendCounter <= kChecksEvery) {
        ++m_appendCounter;
        return;
    }
    m_appendCounter = 0;
    const std::string text = TextLocked();
    if (text.size() <= m_capacity)
        return;
    // Example: with capacity 100 and a 12-byte mark, the last 88 bytes are kept behind the mark.
    // The cut can fall mid-line, and re-splitting makes that partial line its own entry.
    const std::size_t keep = m_capacity > kTrimMark.size() ? m_capacity - kTrimMark.size() : 0;
    const std::string trimmed = std::string(kTrimMark) + text.substr(text.size() - keep);
    m_lines = SplitLines(trimmed);
}

void TLogger::AddAppender(TLogAppender* appender)
{
    std::lock_guard guard(LoggerLock());
    m_appenders.push_back(appender);
}

void TLogger::RemoveAppender(TLogAppender* appender)
{
    std::lock_guard guard(LoggerLock());
    std::erase(m_appenders, appender);
}

void TLogger::Log(TLogLevel level, std::string_view text)
{
    // The lock is held while appenders run, so each appender receives lines one at a time.
    std::lock_guard guard(LoggerLock());
    if (m_appenders.empty())
        return;
    std::string line(LevelPrefix(level));
    line.append(text);
    for (TLogAppender* appender : m_appenders) {
        if (static_cast<int>(level) >= static_cast<int>(appender->Threshold()))
            appender->Append(line);
    }
}

TLogger& TLog::GetLogger(std::string_view name)
{
    // The lock and DebugLog are built first so that they outlive the loggers that use them.
    static std::recursive_mutex& lock = LoggerLock();
    static TMemoryLogAppender& debugLog = DebugLog();
    // Loggers live until process end; the map never shrinks, so references stay valid.
    static std::map<std::string, std::unique_ptr<TLogger>> loggers;
    std::lock_guard guard(lock);
    // Names are lower-cased, so "Global" and "global" share one logger and the debug log is
    // attached only once.
    auto& slot = loggers[LowerCase(name)];
    if (!slot) {
        slot = std::make_unique<TLogger>();
        if (EqualsIgnoreCase(name, "Global"))
            slot->AddAppender(&debugLog);
    }
    return *slot;
}

TMemoryLogAppender& DebugLog()
{
    // Built in a lambda so the debug threshold is already set before any logger can reach the
    // appender.
    static TMemoryLogAppender debugLog = [] {
        TMemoryLogAppender log(kDebugLogCapacity);
        log.SetDebugThreshold();
        return log;
    }();
    return debugLog;
}

TMemoryLogAppender* ErrorLog() { return g_errorLog; }
void SetErrorLog(TMemoryLogAppender* appender) { g_errorLog = appender; }

}  // namespace corvantis
