// Named loggers fanning messages out to file and memory appenders.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvantis {

enum class TLogLevel : std::uint8_t { Debug = 0, Info = 1, Warn = 2, Error = 3, Fatal = 4 };

// "[error]\t" and friends; any unknown level reads as debug.
std::string_view LevelPrefix(TLogLevel level);

// Local time as "yyyy-mm-dd hh:mm:ss:zzz".
std::string LogTimeStamp();

// Appends "[" + time stamp + "] " + text + CR LF to fileName, opening and closing the file
// for every line under one process-wide lock. An empty file name writes nothing; a file
// that cannot be opened or written raises EInOutError. A new file is created with mode 0600.
void AppendLine(const std::string& fileName, std::string_view text);

class TLogAppender {
public:
    virtual ~TLogAppender() = default;
    virtual void Append(const std::string& line) = 0;

    TLogLevel Threshold() const { return m_threshold; }
    void SetThreshold(TLogLevel level) { m_threshold = level; }
    void SetInfoThreshold() { m_threshold = TLogLevel::Info; }
    void SetDebugThreshold() { m_threshold = TLogLevel::Debug; }
    void SetErrorThreshold() { m_threshold = TLogLevel::Error; }

private:
    TLogLevel m_threshold = TLogLevel::Debug;
};

class TFileLogAppender : public TLogAppender {
public:
    explicit TFileLogAppender(std::string fileName) : m_fileName(std::move(fileName)) {}
    void Append(const std::string& line) override { AppendLine(m_fileName, line); }
    const std::string& FileName() const { return m_fileName; }

private:
    std::string m_fileName;
};

class TMemoryLogAppender : public TLogAppender {
public:
    static constexpr std::size_t kChecksEvery = 999;   // the counter check runs on every 1001st append
    static constexpr std::string_view kTrimMark = "......";

    explicit TMemoryLogAppender(std::size_t capacity = 0) : m_capacity(capacity) {}
    void Append(const std::string& line) override;

    // Append, Text and Clear may be called from any thread (the desktop logs on from worker threads).
    std::string Text() const;            // every line followed by CR LF
    void Clear();
    const std::vector<std::string>& Lines() const { return m_lines; }
    std::size_t Capacity() const { return m_capacity; }
    void SetCapacity(std::size_t capacity) { m_capacity = capacity; }

private:
    void Trim();
    std::string TextLocked() const;

    std::vector<std::string> m_lines;
    std::size_t m_capacity;
    std::size_t m_appendCounter = 0;
};

// A logger may be used from several threads at once; its appenders see one line at a time.
class TLogger {
public:
    // Non-owning: whoever created the appender removes it (RemoveAppender or a guard) before freeing it.
    void AddAppender(TLogAppender* appender);
    void RemoveAppender(TLogAppender* appender);

    void Log(TLogLevel level, std::string_view text);
    void LogDebug(std::string_view text) { Log(TLogLevel::Debug, text); }
    void LogInfo(std::string_view text) { Log(TLogLevel::Info, text); }
    void LogError(std::string_view text) { Log(TLogLevel::Error, text); }

private:
    std::vector<TLogAppender*> m_appenders;
};

// Process-wide registry of named loggers; names compare case-insensitively.
class TLog {
public:
    static TLogger& GetLogger(std::string_view name);
    static TLogger& Global() { return GetLogger("Global"); }
};

// The debug memory log that lives for the whole process, registered with "Global" on first use.
TMemoryLogAppender& DebugLog();
inline constexpr std::size_t kDebugLogCapacity = 524288;
inline constexpr std::size_t kErrorLogCapacity = 1024;

// The error memory log of an interactive run (nullptr outside one); non-owning.
TMemoryLogAppender* ErrorLog();
void SetErrorLog(TMemoryLogAppender* appender);

// Registers an appender with a logger for the guard's lifetime.
class TAppenderRegistration {
public:
    TAppenderRegistration(TLogger& logger, TLogAppender& appender) : m_logger(logger), m_appender(appender)
    {
        m_logger.AddAppender(&m_appender);
    }
    ~TAppenderRegistration() { m_logger.RemoveAppender(&m_appender); }
    TAppenderRegistration(const TAppenderRegistration&) = delete;
    TAppenderRegistration& operator=(const TAppenderRegistration&) = delete;

private:
    TLogger& m_logger;
    TLogAppender& m_appender;
};

// Shorthands for the global logger.
inline void LogDebug(std::string_view text) { TLog::Global().LogDebug(text); }
inline void LogInfo(std::string_view text) { TLog::Global().LogInfo(text); }
inline void LogError(std::string_view text) { TLog::Global().LogError(text); }

}  // namespace corvantis
