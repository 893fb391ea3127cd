/*
 * Runs the program headless from name=value arguments. TCmdLineProcessor::Run opens the run log
 * named by logfile= and calls the virtual Process, which here checks the parameters, the counts
 * and the session files, logs on both sides, then runs a workspace, a session file or one SQL
 * script, in that order of preference. Each failing step writes the run log, sets the summary and
 * returns a TRunResult, and results of several sessions are merged with Worse. Once a step has set
 * the summary, the closing count summary is not built.
 */
#include "app/UCmdLineProcessor.h"

#include "app/UConvertSession.h"
#include "app/UConvertSessionExecutor.h"
#include "app/USessionFileCheck.h"
#include "app/UStopSignals.h"
#include "base/UAppConfig.h"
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
#include <cstdlib>
#include <filesystem>

namespace corvantis {

namespace {

// Keeps the result with the higher numeric value, the first on a tie; results of several items are
// merged with it, so the worst one decides.
TRunResult Worse(TRunResult a, TRunResult b) { return static_cast<int>(a) >= static_cast<int>(b) ? a : b; }

bool FileExists(const std::string& fileName)
{
    std::error_code error;
    // An empty name is never a file; the error_code overload answers false instead of throwing on
    // an unreadable path.
    return !fileName.empty() && std::filesystem::is_regular_file(fileName, error);
}

// The run log: a line that cannot be appended is reported once on standard error and the run goes on.
class TRunLogAppender : public TFileLogAppender {
public:
    using TFileLogAppender::TFileLogAppender;
    void Append(const std::string& line) override
    {
        // With no logfile= given, lines are dropped and the run goes on.
        if (FileName().empty())
            return;
        try {
            TFileLogAppender::Append(line);
        } catch (const std::exception& e) {
            // Only the first failure is reported, so a full disk does not print one message per
            // line.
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
    // Script bytes go through DecodeTextFile before they are logged and run.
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
           "  parallel=N          items of a many-tables session copied at once (1-16; default\n"
           "                      [DBImport] ParallelItems of config.ini, else 1)\n"
           "  streams=K           key ranges of one table copied at once (1-16; default\n"
           "                      [DBImport] StreamsPerTable of config.ini, else 1)\n"
           "  verify=1|0          1: after each item compare the destination with the source (row counts,\n"
           "                      column fingerprints); 0: do not, whatever the session file or config.ini say\n"
           "  postgres_server= postgres_port= postgres_database= postgres_username=\n"
           "  postgres_password= postgres_unicode=   PostgreSQL logon\n"
           "  mysql_server= mysql_port= mysql_database= mysql_username= mysql_password=\n"
           "  mysql_unicode=      MySQL logon\n"
           "  server= port= database= username= password= unicode=   both sides, where no prefixed value is given\n"
           "  --help, --version   this text / the version\n"
           "A name the program does not know, or an argument without \"=\", stops the run (exit code 3).\n"
           "\n"
           "Passwords: rather than on the command line (where other users may see it until the program\n"
           "has started and blanked it), give a password in the environment: CORVANTIS_POSTGRES_PASSWORD\n"
           "and CORVANTIS_MYSQL_PASSWORD are used when no password argument is given. A session file's\n"
           "[SourceDB] and [TargetDB] sections may hold the passwords encrypted.\n"
           "\n"
           "SIGINT or SIGTERM stop the run after the current row: the rows so far are written, the log\n"
           "gets its summary and the exit code is 1. A second signal ends the program at once.\n"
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

const std::vector<std::string>& KnownParameterNames()
{
    // Built once, on first use: 9 plain names, plus each of the 6 logon names with no prefix,
    // "postgres_" and "mysql_", 27 in all.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> known = {"logfile", "session", "workspace", "source_sql", "dest_sql", "sql",
                                          "verify", "parallel", "streams"};
        for (const char* prefix : {"", "postgres_", "mysql_"})
            for (const char* name : {"username", "password", "server", "database", "port", "unicode"})
                known.push_back(std::string(prefix) + name);
        return known;
    }();
    return names;
}

namespace {

std::size_t EditDistance(const std::string& a, const std::string& b)
{
    // One row of the Levenshtein table: row[j] holds the distance between the first i characters
    // of a and the first j of b, and diagonal keeps the previous row's row[j - 1] before it is
    // overwritten.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // Deletion, insertion, or substitution, which is free on equal characters; "pasword"
            // against "password" gives 1.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string ClosestParameterName(const std::string& name)
{
    const std::string lower = LowerCase(Trim(name));
    std::string best;
    std::size_t bestDistance = std::string::npos;
    for (const auto& known : KnownParameterNames()) {
        const std::size_t distance = EditDistance(lower, known);
        // Strict < keeps the earliest name of the list on a tie; "Logfil " is trimmed and
        // lowercased first and gives "logfile".
        if (distance < bestDistance) {
            best = known;
            bestDistance = distance;
        }
    }
    return best;
}

// ---- TCmdLineParams ----

std::string TCmdLineParams::Value(std::string_view name) const
{
    // The first argument whose trimmed name matches in any case wins: " LogFile = /tmp/a.log "
    // answers "/tmp/a.log"; an absent name answers "".
    for (const auto& argument : m_arguments) {
        const std::size_t eq = argument.find('=');
        if (eq != std::string::npos && EqualsIgnoreCase(Trim(argument.substr(0, eq)), name))
            return Trim(argument.substr(eq + 1));
    }
    return {};
}

// Tells "verify=", present with an empty value, apart from no verify at all, which Value alone
// cannot.
bool TCmdLineParams::Has(std::string_view name) const
{
    for (const auto& argument : m_arguments) {
        const std::size_t eq = argument.find('=');
        if (eq != std::string::npos && EqualsIgnoreCase(Trim(argument.substr(0, eq)), name))
            return true;
    }
    return false;
}

std::string TCmdLineParams::UnknownParameterText() const
{
    const auto& known = KnownParameterNames();
    // Reports only the first bad argument; names are compared trimmed and lowercased, and the
    // echoed text is cut to a quarter of kLogValueLimit.
    for (const auto& argument : m_arguments) {
        const std::size_t eq = argument.find('=');
        if (eq == std::string::npos)
            return "argument \"" + LogExcerpt(argument, kLogValueLimit / 4) +
                   "\" is not a name=value parameter (see corvantis --help)";
        const std::string name = LowerCase(Trim(argument.substr(0, eq)));
        if (std::find(known.begin(), known.end(), name) == known.end())
            return "unknown parameter \"" + LogExcerpt(Trim(argument.substr(0, eq)), kLogValueLimit / 4) +
                   "\" (did you mean \"" + ClosestParameterName(name) + "\"?)";
    }
    return {};
}

bool TCmdLineParams::NamesLogonServer() const
{
    for (const auto& argument : m_arguments) {
        const std::size_t eq = argument.find('=');
        if (eq == std::string::npos)
            continue;
        // Substring match on the lowercased name: "server=", "postgres_server=" and
        // "mysql_database=" all count, "username=" alone does not; any match makes both sides log
        // on from the arguments.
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
    // Unhooks the appender from the global run log before m_runLog frees it after this body.
    if (m_runLog)
        RunLog().RemoveAppender(m_runLog.get());
}

TRunResult TCmdLineProcessor::Run()
{
    // An empty argument list is not a headless run.
    if (m_params.Arguments().empty())
        return TRunResult::Failed;
    m_logFileName = m_params.Value("logfile");
    if (!m_logFileName.empty()) {
        // A run log whose folder is missing is created, so that the run can report at all.
        std::error_code error;
        const auto folder = std::filesystem::path(m_logFileName).parent_path();
        // Errors of create_directories are dropped; a log that still cannot be written is reported
        // once by TRunLogAppender.
        if (!folder.empty())
            std::filesystem::create_directories(folder, error);
    }
    m_runLog = std::make_unique<TRunLogAppender>(m_logFileName);
    m_runLog->SetInfoThreshold();
    // Added even without logfile=, in which case it drops its lines.
    RunLog().AddAppender(m_runLog.get());
    try {
        // An exception from any step ends the run as Failed, and its message becomes the summary.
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
    // A misspelt name would otherwise leave a scheduled run doing nothing and "succeeding".
    if (const std::string unknown = Params().UnknownParameterText(); !unknown.empty()) {
        RunLog().LogError(unknown);
        SetSummary(unknown);
        // Parameter errors share LogonFailed with logon failures.
        return TRunResult::LogonFailed;
    }
    // Has is needed so that "verify=" with an empty value fails too, rather than passing as
    // absent.
    if (const std::string verify = Params().Value("verify"); Params().Has("verify") && verify != "0" && verify != "1") {
        SetSummary("verify=" + LogExcerpt(verify, kLogValueLimit / 4) + " is not 0 or 1");
        RunLog().LogError(Summary());
        return TRunResult::LogonFailed;
    }
    if (!ReadCountParameters())
        return TRunResult::LogonFailed;
    m_sessionFileName = Params().Value("session");
    // Session files are checked before the logon, so a bad file fails without opening a
    // connection.
    if (!CheckSessionFiles())
        return TRunResult::Failed;
    if (!Logon()) {
        if (Summary().empty())
            SetSummary("logon failed, see the run log");
        return TRunResult::LogonFailed;
    }
    // A signal that came during the logon stops the run here, before any item, as Partly.
    if (StopRequested()) {
        RunLog().LogInfo("Stopped");
        SetSummary("stopped before anything ran");
        return TRunResult::Partly;
    }
    TRunResult result = TRunResult::Success;
    bool ranSomething = true;
    // workspace= wins over session=, and session= over the SQL parameters; of those, only the
    // first given in the order source_sql, dest_sql, sql runs.
    if (const std::string workspace = Params().Value("workspace"); !workspace.empty()) {
        result = RunWorkspace(workspace);
    } else if (!m_sessionFileName.empty()) {
        result = RunSessionFile(m_sessionFileName);
    } else {
        ranSomething = false;
        static constexpr std::pair<const char*, const char*> kSqlParams[] = {
            {"source_sql", "source"}, {"dest_sql", "dest"}, {"sql", "check"}};
        for (const auto& [name, target] : kSqlParams) {
            const std::string fileName = Params().Value(name);
            if (!fileName.empty()) {
                result = RunSqlFile(fileName, target);
                ranSomething = true;
                break;
            }
        }
    }
    // Reached when the logon ran and no run parameter was given; the logon alone answers Success.
    if (!ranSomething && Summary().empty()) {
        SetSummary("the logon succeeded; nothing to run (no session=, workspace=, sql=, source_sql= or dest_sql= given)");
        RunLog().LogInfo(Summary());
    }
    if (Summary().empty()) {
        // For example "2 session(s) run, 1500 rows converted; " plus the first line of the first
        // failure, cut to kLogStatementLimit; when SplitLines gives no lines, the whole text is
        // used.
        std::string summary = std::to_string(m_sessionsRun) + " session(s) run, " + std::to_string(m_rowsConverted) +
                              " rows converted";
        if (!m_firstFailure.empty())
            summary += "; " + LogExcerpt(SplitLines(m_firstFailure).empty() ? m_firstFailure
                                                                            : SplitLines(m_firstFailure).front(),
                                         kLogStatementLimit);
        if (StopRequested())
            summary += "; stopped by a signal";
        SetSummary(summary);
    }
    return result;
}

bool TDBConvertCmdLineProcessor::StopRequested() const { return m_signals && m_signals->StopRequested(); }

std::vector<std::string> TDBConvertCmdLineProcessor::WorkspaceLines(const std::string& fileName) const
{
    std::string text = ReadFileBytes(fileName);
    // A workspace saved by an editor that writes a byte-order mark names its first file all the same.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    // Lines are taken as written; only the line end itself (CR LF or LF) is removed.
    std::vector<std::string> lines = Split(text, '\n');
    // An empty last piece, as after a closing LF, is dropped: "a.uld\r\nb.uld\n" gives "a.uld" and
    // "b.uld". Blank lines inside the file stay and fail later as missing files.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    for (auto& line : lines)
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
    return lines;
}

bool TDBConvertCmdLineProcessor::CheckSessionFiles()
{
    // Without workspace=, a session= naming no file stops the run; giving neither passes this
    // check.
    const std::string workspace = Params().Value("workspace");
    // files gets entries only while m_sessionFactory is set, which the dereference below relies
    // on.
    std::vector<std::string> files;
    if (!workspace.empty()) {
        if (!FileExists(workspace)) {
            RunLog().LogError("workspace file: " + workspace + " not exists.");
            SetSummary("workspace file: " + workspace + " not exists.");
            return false;
        }
        // Lines that do not name a session file are reported when their turn comes.
        for (const auto& line : WorkspaceLines(workspace))
            if (FileExists(line) && m_sessionFactory && m_sessionFactory->IsSessionFile(line))
                files.push_back(line);
    } else if (!m_sessionFileName.empty() && !FileExists(m_sessionFileName)) {
        RunLog().LogError("session file: " + m_sessionFileName + " not exists.");
        SetSummary("session file: " + m_sessionFileName + " not exists.");
        return false;
    }
    // Put first, so its error, if any, becomes the summary.
    if (FileExists(m_sessionFileName) && m_sessionFactory && m_sessionFactory->IsSessionFile(m_sessionFileName))
        files.insert(files.begin(), m_sessionFileName);
    bool fit = true;
    for (const auto& file : files) {
        try {
            CheckSessionFile(file, *m_sessionFactory);
        } catch (const EInvalidSessionFile& e) {
            RunLog().LogError(e.what());
            if (Summary().empty())
                SetSummary(e.what());
            // In a workspace the other files still run; the one that names the logon stops the run.
            if (workspace.empty() || file == m_sessionFileName)
                fit = false;
        }
    }
    return fit;
}

bool TDBConvertCmdLineProcessor::SessionHasSection(const std::string& section) const
{
    // Without an existing session file there are no sections to log on from.
    if (!FileExists(m_sessionFileName))
        return false;
    return TMyIniFile(m_sessionFileName).SectionExists(section);
}

bool TDBConvertCmdLineProcessor::LogonSide(TDBObjectFactory& factory, const char* section, const char* failure,
                                           bool fromArguments)
{
    TDBLogon& logon = factory.GetLogon();
    bool connected = false;
    // Precedence: the arguments, then the side's own section, then, for the source side of a
    // single shared factory, the [TargetDB] section; with none of them the side fails with the
    // given text.
    if (fromArguments) {
        connected = logon.LogonFromParams(Params().Arguments());
    } else if (SessionHasSection(section)) {
        connected = logon.LogonFromIni(m_sessionFileName, section);
    } else if (std::string(section) == "SourceDB" && m_sourceFactory == m_targetFactory &&
               SessionHasSection("TargetDB")) {
        connected = logon.LogonFromIni(m_sessionFileName, "TargetDB");
    } else {
        RunLog().LogError(failure);
        SetSummary(failure);
        return false;
    }
    // A logon that returned without an open connection also sets the summary.
    if (!connected) {
        const std::string text = std::string("Can not logon ") + section + ": the connection is not open after the logon.";
        RunLog().LogError(text);
        SetSummary(text);
    }
    return connected;
}

bool TDBConvertCmdLineProcessor::Logon()
{
    // With nothing to log on to, the logon counts as done.
    if (!m_sourceFactory && !m_targetFactory)
        return true;
    // Decided once for both sides, so a server named for only one side still makes both take their
    // logon from the arguments.
    const bool fromArguments = Params().NamesLogonServer();
    try {
        if (m_sourceFactory &&
            !LogonSide(*m_sourceFactory, "SourceDB", "Can not logon Source DB, no cmd params, no ini values.",
                       fromArguments))
            return false;
        // A shared factory logs on once, through the source side.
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
    for (const auto& line : WorkspaceLines(fileName)) {
        // Checked before each line, so the lines after a stop are not started; the result is then
        // at least Partly.
        if (StopRequested()) {
            result = Worse(result, TRunResult::Partly);
            break;
        }
        m_sessionFileName = line;
        result = Worse(result, RunSessionFile(line));
    }
    return result;
}

bool TDBConvertCmdLineProcessor::ReadCountParameters()
{
    // The pair is a copy, but count points at the member, so the write below lands in
    // m_parallelItems or m_streamsPerTable.
    for (auto [name, count] : {std::pair<const char*, int*>{"parallel", &m_parallelItems}, {"streams", &m_streamsPerTable}}) {
        const std::string text = Params().Value(name);
        // An absent or empty value keeps the member's current value.
        if (text.empty())
            continue;
        char* end = nullptr;
        const long value = std::strtol(text.c_str(), &end, 10);
        // strtol must consume the whole text and give 1 to kMaxParallel: "4x" stops at 'x', and
        // "0" is too small.
        if (*end != '\0' || value < 1 || value > kMaxParallel) {
            const std::string message =
                std::string(name) + "=" + text + ": give a number from 1 to " + std::to_string(kMaxParallel) + ".";
            RunLog().LogError(message);
            SetSummary(message);
            return false;
        }
        *count = static_cast<int>(value);
    }
    return true;
}

TRunResult TDBConvertCmdLineProcessor::RunSessionFile(const std::string& fileName)
{
    if (!FileExists(fileName)) {
        RunLog().LogError("session file: " + fileName + " not exists.");
        SetSummary("session file: " + fileName + " not exists.");
        return TRunResult::Failed;
    }
    RunLog().LogInfo(fileName);
    // Workspace lines that were not valid session files were skipped before the logon, so each one
    // is checked here in turn.
    if (!m_sessionFactory || !m_sessionFactory->IsSessionFile(fileName)) {
        RunLog().LogError("invalid session file: " + fileName);
        SetSummary("invalid session file: " + fileName);
        return TRunResult::Failed;
    }
    try {
        CheckSessionFile(fileName, *m_sessionFactory);
    } catch (const EInvalidSessionFile& e) {
        RunLog().LogError(e.what());
        if (m_firstFailure.empty())
            m_firstFailure = e.what();
        return TRunResult::Failed;
    }
    // CheckedCast names the file and the expected class when the factory returns another type.
    auto session = CheckedCast<TConvertSession>(m_sessionFactory->LoadSession(fileName), fileName, "TConvertSession");
    auto outputer = CheckedCast<TOutputer>(m_sessionFactory->NewOutputer(fileName, LogFileName()), fileName,
                                           "TOutputer");
    auto executor = CheckedCast<TConvertSessionExecutor>(m_sessionFactory->NewExecutor(fileName), fileName,
                                                         "TConvertSessionExecutor");
    executor->SetSession(*session);
    executor->SetOutputer(*outputer);
    executor->SetParallelItems(m_parallelItems);
    executor->SetStreamsPerTable(m_streamsPerTable);
    // On a terminal each item shows its progress; cron and pipes get the closing summary only.
    TTerminalProgress progress;
    // Progress is shown only for a log outputer while standard error is a terminal; progress lives
    // on this frame, so it outlasts Execute.
    if (auto* log = dynamic_cast<TLogConvertOutputer*>(outputer.get()); log && TTerminalProgress::StandardErrorIsTerminal())
        log->SetTerminalProgress(&progress);
    // An explicit verify= overrides the session file's own setting.
    if (Params().Has("verify"))
        executor->SetVerifyAfterLoad(Params().Value("verify") == "1");
    // The action holds executor by reference, so it is cleared on both the normal and the
    // exceptional way out, before executor goes out of scope.
    if (m_signals)
        m_signals->SetStopAction([&executor] { executor->Stop(); });
    // A signal that came while the session was loading stops it before its first row.
    if (StopRequested())
        executor->Stop();
    bool ok = false;
    try {
        ok = executor->Execute();
    } catch (...) {
        if (m_signals)
            m_signals->SetStopAction({});
        throw;
    }
    if (m_signals)
        m_signals->SetStopAction({});
    ++m_sessionsRun;
    m_rowsConverted += executor->TotalConverted();
    // Keeps the first failure of the whole run, from the earliest session that had one.
    if (m_firstFailure.empty())
        m_firstFailure = executor->FirstFailure();
    // Failed when Execute answers false or an item never ran; Partly when items failed, so 5 items
    // with 1 failed give Partly.
    if (!ok || executor->ItemsNotRun() > 0)
        return TRunResult::Failed;
    return executor->ItemsFailed() > 0 ? TRunResult::Partly : TRunResult::Success;
}

TRunResult TDBConvertCmdLineProcessor::RunSqlFile(const std::string& fileName, const std::string& target)
{
    // "check" (sql=) takes the source factory, or the target one when there is no source factory.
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
        // Logged through MaskSqlSecrets before it is executed.
        RunLog().LogInfo(MaskSqlSecrets(script));
        TUniSqlExecutor executor(&factory->GetConnection());
        executor.Execute(script);
        SetSummary("SQL script " + fileName + " executed");
    } catch (const std::exception& e) {
        RunLog().LogError(std::string("exception: ") + e.what());
        SetSummary(std::string("SQL script failed: ") + e.what());
        result = TRunResult::Failed;
    }
    // Written on failure too, after the exception's message.
    RunLog().LogInfo("end execute sql.");
    return result;
}

}  // namespace corvantis
