// The headless run: arguments, run log, logon, then a session file, a workspace or an SQL script.
#pragma once

#include "base/ULog.h"

#include <memory>
#include <string>
#include <vector>

namespace corvantis {

class TConvertSessionObjectFactory;
class TDBObjectFactory;
class TStopSignals;

// Exit codes of a headless run.
enum class TRunResult : int { Success = 0, Partly = 1, Failed = 2, LogonFailed = 3 };

// name=value arguments: names compared case-insensitively, the first occurrence wins, values
// trimmed of blanks and control characters; arguments without "=" are not parameters.
class TCmdLineParams {
public:
    explicit TCmdLineParams(std::vector<std::string> arguments) : m_arguments(std::move(arguments)) {}
    const std::vector<std::string>& Arguments() const { return m_arguments; }
    std::string Value(std::string_view name) const;   // "" when absent
    bool Has(std::string_view name) const;
    // True when any parameter name contains "database" or "server" (any letter case).
    bool NamesLogonServer() const;
    // "" when every argument is a name=value parameter this program knows; otherwise why not,
    // with the closest known name for a misspelt one.
    std::string UnknownParameterText() const;

private:
    std::vector<std::string> m_arguments;
};

class TCmdLineProcessor {
public:
    explicit TCmdLineProcessor(std::vector<std::string> arguments);
    virtual ~TCmdLineProcessor();

    // Prepare, then Process; an error escaping Process is logged and fails the run.
    TRunResult Run();
    // The one-line summary of the run for standard error.
    const std::string& Summary() const { return m_summary; }

protected:
    virtual TRunResult Process() = 0;
    const TCmdLineParams& Params() const { return m_params; }
    TLogger& RunLog() { return TLog::GetLogger("cmdline"); }
    const std::string& LogFileName() const { return m_logFileName; }
    void SetSummary(std::string summary) { m_summary = std::move(summary); }

private:
    TCmdLineParams m_params;
    std::string m_logFileName;
    std::unique_ptr<TFileLogAppender> m_runLog;
    std::string m_summary;
};

class TDBConvertCmdLineProcessor : public TCmdLineProcessor {
public:
    // The factories are not owned; source and target may be the same object.
    TDBConvertCmdLineProcessor(std::vector<std::string> arguments, TConvertSessionObjectFactory* sessionFactory,
                               TDBObjectFactory* sourceFactory, TDBObjectFactory* targetFactory);
    // SIGINT/SIGTERM act on the running session through this (not owned; may be null).
    void SetStopSignals(TStopSignals* signals) { m_signals = signals; }

protected:
    TRunResult Process() override;

private:
    bool Logon();
    bool LogonSide(TDBObjectFactory& factory, const char* section, const char* failure, bool fromArguments);
    TRunResult RunWorkspace(const std::string& fileName);
    TRunResult RunSessionFile(const std::string& fileName);
    TRunResult RunSqlFile(const std::string& fileName, const std::string& target);
    bool SessionHasSection(const std::string& section) const;
    // Every session file the run names is checked before the logon; false (logged) when one is not fit.
    bool CheckSessionFiles();
    // parallel= and streams=: a number from 1 to the most the run takes, or absent (0: config.ini's).
    bool ReadCountParameters();
    std::vector<std::string> WorkspaceLines(const std::string& fileName) const;
    bool StopRequested() const;

    TConvertSessionObjectFactory* m_sessionFactory;
    TDBObjectFactory* m_sourceFactory;
    TDBObjectFactory* m_targetFactory;
    std::string m_sessionFileName;
    std::int64_t m_rowsConverted = 0;
    int m_sessionsRun = 0;
    std::string m_firstFailure;
    TStopSignals* m_signals = nullptr;   // non-owning
    int m_parallelItems = 0;
    int m_streamsPerTable = 0;
};

// Reads an SQL script: a byte-order mark decides its encoding, else UTF-8, else Windows-1252.
std::string ReadScriptFile(const std::string& fileName);

// The usage text printed by --help.
std::string UsageText();

// The parameter names a headless run takes, lower case.
const std::vector<std::string>& KnownParameterNames();
// The known name closest to `name` (fewest single-letter edits).
std::string ClosestParameterName(const std::string& name);

}  // namespace corvantis
