#include "app/UCmdLineProcessor.h"

#include "app/UConvertSession.h"
#include "app/UConvertSessionExecutor.h"
#include "base/UErrors.h"
#include "base/UMyIniFile.h"
#include "base/UStrUtils.h"
#include "base/UTextEncoding.h"
#include "db/UUniSqlExecutor.h"
#include "engine/UConvertOutputer.h"
#include "logon/UDBLogon.h"
#include "logon/UDBObjectFactory.h"
#include "options/UConvertSessionObjectFactory.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace corvantis {

namespace {

TRunResult Worse(TRunResult a, TRunResult b) { return static_cast<int>(a) >= static_cast<int>(b) ? a : b; }

bool FileExists(const std::string& fileName)
{
    std::error_code error;
    return !fileName.empty() && std::filesystem::is_regular_file(fileName, error);
}

// The run log: a line that cannot be appended is reported once on standard error and the run goes on.
class TRunLogAppender : public TFileLogAppender {
public:
    using TFileLogAppender::TFileLogAppender;
    void Append(const std::string& line) override
    {
        if (FileName().empty())
            return;
        try {
            TFileLogAppender::Append(line);
        } catch (const std::exception& e) {
            if (!m_failureReported)
                std::fprintf(stderr, "corvantis: cannot write the run log: %s\n", e.what());
            m_failureReported = true;
        }
    }

private:
    bool m_failureReported = false;
};

}  // namespace

std::string ReadScriptFile(const std::string& fileName)
{
    return DecodeTextFile(ReadFileBytes(fileName));
}

std::string UsageText()
{
    return "Usage: corvantis [name=value ...]\n"
           "Without arguments the main window opens; with any argument the program runs headless.\n"
           "\n"
           "Parameters (names in any letter case; quote values that contain blanks):\n"
           "  logfile=FILE        run log (conversion progress and results)\n"
           "  session=FILE        session file to run (.uld .ulq .uls .ula); its [SourceDB] and\n"
           "                      [TargetDB] sections supply the logons unless arguments do\n"
           "  workspace=FILE      text file listing session files, one per line (run instead of session)\n"
           "  source_sql=FILE     SQL script to run on the PostgreSQL side\n"
           "  dest_sql=FILE       SQL script to run on the MySQL side\n"
           "  sql=FILE            SQL script to run on the source side\n"
           "  postgres_server= postgres_port= postgres_database= postgres_username=\n"
           "  postgres_password= postgres_unicode=   PostgreSQL logon\n"
           "  mysql_server= mysql_port= mysql_database= mysql_username= mysql_password=\n"
           "  mysql_unicode=      MySQL logon\n"
           "  server= port= database= username= password= unicode=   both sides, where no prefixed value is given\n"
           "  --help, --version   this text / the version\n"
           "\n"
           "Exit codes:\n"
           "  0  everything ran\n"
           "  1  an item was only partly converted (row errors, or the run was stopped)\n"
           "  2  an item failed, or a named file is missing or invalid\n"
           "  3  logon or the parameters failed\n"
           "\n"
           "Example:\n"
           "  corvantis session=/home/me/Documents/Corvantis/orders.uld logfile=/tmp/orders.log\n";
}

// ---- TCmdLineParams ----

std::string TCmdLineParams::Value(std::string_view name) const
{
    for (const auto& argument : m_arguments) {
        const std::size_t eq = argument.find('=');
        if (eq != std::string::npos && EqualsIgnoreCase(Trim(argument.substr(0, eq)), name))
            return Trim(argument.substr(eq + 1));
    }
    return {};
}

bool TCmdLineParams::Has(std::string_view name) const
{
    for (const auto& argument : m_arguments) {
        const std::size_t eq = argument.find('=');
        if (eq != std::string::npos && EqualsIgnoreCase(Trim(argument.substr(0, eq)), name))
            return true;
    }
    return false;
}

bool TCmdLineParams::NamesLogonServer() const
{
    for (const auto& argument : m_arguments) {
        const std::size_t eq = argument.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string name = LowerCase(argument.substr(0, eq));
        if (name.find("database") != std::string::npos || name.find("server") != std::string::npos)
            return true;
    }
    return false;
}

// ---- TCmdLineProcessor ----

TCmdLineProcessor::TCmdLineProcessor(std::vector<std::string> arguments) : m_params(std::move(arguments)) {}

TCmdLineProcessor::~TCmdLineProcessor()
{
    if (m_runLog)
        RunLog().RemoveAppender(m_runLog.get());
}

TRunResult TCmdLineProcessor::Run()
{
    if (m_params.Arguments().empty())
        return TRunResult::Failed;
    m_logFileName = m_params.Value("logfile");
    if (!m_logFileName.empty()) {
        // A run log whose folder is missing is created, so that the run can report at all.
        std::error_code error;
        const auto folder = std::filesystem::path(m_logFileName).parent_path();
        if (!folder.empty())
            std::filesystem::create_directories(folder, error);
    }
    m_runLog = std::make_unique<TRunLogAppender>(m_logFileName);
    m_runLog->SetInfoThreshold();
    RunLog().AddAppender(m_runLog.get());
    try {
        return Process();
    } catch (const std::exception& e) {
        RunLog().LogError(e.what());
        m_summary = e.what();
        return TRunResult::Failed;
    }
}

// ---- TDBConvertCmdLineProcessor ----

TDBConvertCmdLineProcessor::TDBConvertCmdLineProcessor(std::vector<std::string> arguments,
                                                       TConvertSessionObjectFactory* sessionFactory,
                                                       TDBObjectFactory* sourceFactory, TDBObjectFactory* targetFactory)
    : TCmdLineProcessor(std::move(arguments)), m_sessionFactory(sessionFactory), m_sourceFactory(sourceFactory),
      m_targetFactory(targetFactory)
{
}

TRunResult TDBConvertCmdLineProcessor::Process()
{
    m_sessionFileName = Params().Value("session");
    if (!Logon()) {
        if (Summary().empty())
            SetSummary("logon failed, see the run log");
        return TRunResult::LogonFailed;
    }
    TRunResult result = TRunResult::Success;
    if (const std::string workspace = Params().Value("workspace"); !workspace.empty()) {
        result = RunWorkspace(workspace);
    } else if (!m_sessionFileName.empty()) {
        result = RunSessionFile(m_sessionFileName);
    } else {
        static constexpr std::pair<const char*, const char*> kSqlParams[] = {
            {"source_sql", "source"}, {"dest_sql", "dest"}, {"sql", "check"}};
        for (const auto& [name, target] : kSqlParams) {
            const std::string fileName = Params().Value(name);
            if (!fileName.empty()) {
                result = RunSqlFile(fileName, target);
                break;
            }
        }
    }
    if (Summary().empty())
        SetSummary(std::to_string(m_sessionsRun) + " session(s) run, " + std::to_string(m_rowsConverted) +
                   " rows converted");
    return result;
}

bool TDBConvertCmdLineProcessor::SessionHasSection(const std::string& section) const
{
    if (!FileExists(m_sessionFileName))
        return false;
    return TMyIniFile(m_sessionFileName).SectionExists(section);
}

bool TDBConvertCmdLineProcessor::LogonSide(TDBObjectFactory& factory, const char* section, const char* failure,
                                           bool fromArguments)
{
    TDBLogon& logon = factory.GetLogon();
    if (fromArguments)
        return logon.LogonFromParams(Params().Arguments());
    if (SessionHasSection(section))
        return logon.LogonFromIni(m_sessionFileName, section);
    if (std::string(section) == "SourceDB" && m_sourceFactory == m_targetFactory && SessionHasSection("TargetDB"))
        return logon.LogonFromIni(m_sessionFileName, "TargetDB");
    RunLog().LogError(failure);
    SetSummary(failure);
    return false;
}

bool TDBConvertCmdLineProcessor::Logon()
{
    if (!m_sourceFactory && !m_targetFactory)
        return true;
    const bool fromArguments = Params().NamesLogonServer();
    try {
        if (m_sourceFactory &&
            !LogonSide(*m_sourceFactory, "SourceDB", "Can not logon Source DB, no cmd params, no ini values.",
                       fromArguments))
            return false;
        if (m_targetFactory && m_targetFactory != m_sourceFactory)
            return LogonSide(*m_targetFactory, "TargetDB", "Can not logon Target DB, no cmd params, no ini values.",
                             fromArguments);
        return true;
    } catch (const std::exception& e) {
        RunLog().LogError(e.what());
        SetSummary(e.what());
        return false;
    }
}

TRunResult TDBConvertCmdLineProcessor::RunWorkspace(const std::string& fileName)
{
    if (!FileExists(fileName)) {
        RunLog().LogError("workspace file: " + fileName + " not exists.");
        SetSummary("workspace file: " + fileName + " not exists.");
        return TRunResult::Failed;
    }
    RunLog().LogInfo(fileName);
    TRunResult result = TRunResult::Success;
    std::string text = ReadFileBytes(fileName);
    // Lines are taken as written; only the line end itself (CR LF or LF) is removed.
    std::vector<std::string> lines = Split(text, '\n');
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    for (auto& line : lines) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        m_sessionFileName = line;
        result = Worse(result, RunSessionFile(line));
    }
    return result;
}

TRunResult TDBConvertCmdLineProcessor::RunSessionFile(const std::string& fileName)
{
    if (!FileExists(fileName)) {
        RunLog().LogError("session file: " + fileName + " not exists.");
        SetSummary("session file: " + fileName + " not exists.");
        return TRunResult::Failed;
    }
    RunLog().LogInfo(fileName);
    if (!m_sessionFactory || !m_sessionFactory->IsSessionFile(fileName)) {
        RunLog().LogError("invalid session file: " + fileName);
        SetSummary("invalid session file: " + fileName);
        return TRunResult::Failed;
    }
    auto session = CheckedCast<TConvertSession>(m_sessionFactory->LoadSession(fileName), fileName, "TConvertSession");
    auto outputer = CheckedCast<TOutputer>(m_sessionFactory->NewOutputer(fileName, LogFileName()), fileName,
                                           "TOutputer");
    auto executor = CheckedCast<TConvertSessionExecutor>(m_sessionFactory->NewExecutor(fileName), fileName,
                                                         "TConvertSessionExecutor");
    executor->SetSession(*session);
    executor->SetOutputer(*outputer);
    const bool ok = executor->Execute();
    ++m_sessionsRun;
    m_rowsConverted += executor->TotalConverted();
    if (!ok || executor->ItemsNotRun() > 0)
        return TRunResult::Failed;
    return executor->ItemsFailed() > 0 ? TRunResult::Partly : TRunResult::Success;
}

TRunResult TDBConvertCmdLineProcessor::RunSqlFile(const std::string& fileName, const std::string& target)
{
    TDBObjectFactory* factory = target == "source" ? m_sourceFactory
                                : target == "dest" ? m_targetFactory
                                                   : (m_sourceFactory ? m_sourceFactory : m_targetFactory);
    if (!factory) {
        RunLog().LogError("can not execute sql file, check your parameter sql/source_sql/dest_sql.");
        return TRunResult::Failed;
    }
    RunLog().LogInfo("start execute sql.");
    TRunResult result = TRunResult::Success;
    try {
        const std::string script = ReadScriptFile(fileName);
        RunLog().LogInfo(MaskSqlSecrets(script));
        TUniSqlExecutor executor(&factory->GetConnection());
        executor.Execute(script);
        SetSummary("SQL script " + fileName + " executed");
    } catch (const std::exception& e) {
        RunLog().LogError(std::string("exception: ") + e.what());
        SetSummary(std::string("SQL script failed: ") + e.what());
        result = TRunResult::Failed;
    }
    RunLog().LogInfo("end execute sql.");
    return result;
}

}  // namespace corvantis
