#include "app/UApp.h"

#include "app/UAppFolders.h"
#include "app/UErrors.h"
#include "app/ULocaleInfo.h"
#include "app/UStrUtils.h"
#include "db/URttiUtil.h"

#include <cstring>

namespace corvantis {

namespace {

TApp* g_instance = nullptr;   // non-owning; ApplicationOwner holds the object
bool g_usesDateTimeFormatter = false;

std::unique_ptr<TApp>& ApplicationOwner()
{
    static std::unique_ptr<TApp> owner;
    return owner;
}

std::string CastText(std::string_view expected)
{
    return TRttiUtil::CastErrorText("TObject", expected, "UCorvantis.TCorvantis");
}

constexpr std::size_t kErrorLogCapacityChars = kErrorLogCapacity;

std::string ApplicationNameFrom(const std::string& executablePath)
{
    std::string name = executablePath.substr(executablePath.find_last_of("/\\") + 1);
    // Case-sensitive on purpose: "X.EXE" keeps its extension.
    if (const std::size_t ext = name.find(".exe"); ext != std::string::npos)
        name.erase(ext, 4);
    return name;
}

}  // namespace

TApp::TApp(const std::string& executablePath, std::vector<std::string> arguments)
    : m_applicationName(ApplicationNameFrom(executablePath)), m_arguments(std::move(arguments))
{
}

TApp::~TApp()
{
    if (g_instance == this)
        g_instance = nullptr;
}

TApp& TApp::Instance()
{
    if (!g_instance)
        throw EConvertError("TApp not create.");
    return *g_instance;
}

bool TApp::Exists() { return g_instance != nullptr; }

bool IsGuiMode() { return g_instance && g_instance->GuiMode(); }

int TApp::Run()
{
    LogDebug("Start " + m_applicationName);
    if (!IsCommandLineMode())
        return RunInteractive();
    try {
        RunCommandLine();
    } catch (const std::exception& e) {
        LogDebug(e.what());
    }
    return 0;
}

int TApp::RunInteractive()
{
    // The update check of the periphery would start here; this build has no update endpoint.
    m_guiMode = true;
    m_errorFileAppender = std::make_unique<TFileLogAppender>(AppDataFolder(m_applicationName) + "exception.log");
    m_errorFileAppender->SetErrorThreshold();
    m_errorLog = std::make_unique<TMemoryLogAppender>(kErrorLogCapacityChars);
    m_errorLog->SetErrorThreshold();
    TLogger& global = TLog::Global();
    const TAppenderRegistration fileRegistration(global, *m_errorFileAppender);
    const TAppenderRegistration memoryRegistration(global, *m_errorLog);
    SetErrorLog(m_errorLog.get());
    int exitCode = 0;
    try {
        exitCode = RunGui();
    } catch (...) {
        SetErrorLog(nullptr);
        throw;
    }
    SetErrorLog(nullptr);
    return exitCode;
}

int TApp::RunInstalledGui()
{
    if (!m_guiRunner)
        throw EConvertError("This build has no user interface.");
    return m_guiRunner(*this);
}

std::string TApp::GetSystemInfo() const
{
    return OperatingSystemText() + std::string(kCrLf) + "System Language: " + SystemLanguageName() +
           std::string(kCrLf) + "System Decimal Separator: " + SystemDecimalSeparator();
}

TConvertApp::TConvertApp(const std::string& executablePath, std::vector<std::string> arguments)
    : TApp(executablePath, std::move(arguments))
{
}

// The owned objects are unique_ptr members freed in reverse order of creation: the session
// manager and batch-file creator, the per-database objects (TDBConvertApp), the session factory.
TConvertApp::~TConvertApp() = default;

TDBConvertApp::~TDBConvertApp()
{
    try {
        TDBConvertApp::FreeObjects();
    } catch (const std::exception& e) {
        LogError(e.what());
    }
}

void TConvertApp::CreateObjectGraph()
{
    // The fixed creation order of the per-process objects. Later issues fill in each step:
    //  1. session object factory (TDBToDBSessionObjectFactory)              TODO(#4)
    //  2. source and target database object factories                       TODO(#3)
    //  3. source and target convert object factories, bound to connections  TODO(#4)
    //  4. publish the factories and the UsesDateTimeFormatter flag
    //  5. batch-file creator with both logon options, then the session manager  TODO(#6)
    CreateSessionObjectFactory();
    CreateObjects();
    g_usesDateTimeFormatter = UsesDateTimeFormatter();
}

bool TDBConvertApp::RunCommandLine()
{
    // TODO(#6): logon and the headless run of session files, workspaces and SQL scripts.
    std::string logFile;
    for (const auto& argument : Arguments()) {
        if (StartsWithText(argument, "logfile=") && logFile.empty())
            logFile = Trim(argument.substr(8));
    }
    TFileLogAppender runLog(logFile);
    runLog.SetInfoThreshold();
    TLogger& cmdline = TLog::GetLogger("cmdline");
    const TAppenderRegistration registration(cmdline, runLog);
    cmdline.LogInfo(ApplicationName() + " " + CORVANTIS_VERSION + " headless run");
    cmdline.LogInfo("Source database type: " + m_sourceDBTypeName + ", target database type: " + m_targetDBTypeName);
    cmdline.LogInfo("Nothing to run: no session, workspace or SQL script named.");
    return false;
}

void TDBConvertApp::CreateObjects()
{
    InitSourceDBTypeName();
    InitTargetDBTypeName();
}

void TDBConvertApp::FreeObjects() {}

std::string TDBConvertApp::GetSystemInfo() const
{
    // The "Source DB Version: " and "Dest DB Version: " lines join once connections exist (#3).
    return TConvertApp::GetSystemInfo();
}

std::string TDBConvertApp::GetSourceDBInfo() const { return {}; }
std::string TDBConvertApp::GetTargetDBInfo() const { return {}; }

void TDBToDB::CreateSessionObjectFactory() {}

TCorvantis& TCorvantis::Instance(const std::string& executablePath, std::vector<std::string> arguments)
{
    if (g_instance) {
        if (auto* existing = dynamic_cast<TCorvantis*>(g_instance))
            return *existing;
        throw EConvertError(CastText("TCorvantis"));
    }
    std::unique_ptr<TCorvantis> app(new TCorvantis(executablePath, std::move(arguments)));
    g_instance = app.get();
    app->CreateObjectGraph();   // on failure the unique_ptr frees the half-built object
    TCorvantis& result = *app;
    ApplicationOwner() = std::move(app);
    return result;
}

void TCorvantis::Destroy()
{
    ApplicationOwner().reset();
    g_instance = nullptr;
}

TConvertApp& ConvertApp()
{
    if (!g_instance)
        throw EConvertError("TConvertApp not create.");
    if (auto* app = dynamic_cast<TConvertApp*>(g_instance))
        return *app;
    throw EConvertError(CastText("TConvertApp"));
}

TDBConvertApp& DBConvertApp()
{
    if (!g_instance)
        throw EConvertError("TDBConvertApp not create.");
    if (auto* app = dynamic_cast<TDBConvertApp*>(g_instance))
        return *app;
    throw EConvertError(CastText("TDBConvertApp"));
}

bool UsesDateTimeFormatterFlag() { return g_usesDateTimeFormatter; }

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-session") == 0 || std::strcmp(argv[i], "--session") == 0) {
            ++i;   // skip the session id as well
            continue;
        }
        if (std::strncmp(argv[i], "-session=", 9) == 0)
            continue;
        arguments.emplace_back(argv[i]);
    }
    return arguments;
}

}  // namespace corvantis
