/*
 * Creates the single application object and carries it through the process. TCorvantis::Instance
 * builds it, points g_instance at it and runs CreateObjectGraph, which creates the session
 * factory, then the database and convert factories, then publishes them for the rest of the
 * program. Run takes the headless path when any argument is given and the interactive path
 * otherwise, and Destroy frees the object through ApplicationOwner. The static and free accessors
 * reach the object only through g_instance, and BlankPasswordArguments and ProgramArguments work
 * on the raw argv.
 */
#include "app/UApp.h"

#include "app/UCmdLineProcessor.h"
#include "app/UDBToDBSessionObjectFactory.h"
#include "app/UDestTableCreation.h"
#include "app/UStopSignals.h"
#include "base/UAppFolders.h"
#include "base/UErrors.h"
#include "base/ULocaleInfo.h"
#include "base/URttiUtil.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "engine/UDBConvertObjectFactory.h"
#include "logon/UDBObjectFactory.h"
#include "options/UProcessObjects.h"

#include <cstdio>

#include <cstring>

namespace corvantis {

namespace {

TApp* g_instance = nullptr;   // non-owning; ApplicationOwner holds the object
// Copy of UsesDateTimeFormatter taken at the end of CreateObjectGraph, so
// UsesDateTimeFormatterFlag answers without touching the object.
bool g_usesDateTimeFormatter = false;

std::unique_ptr<TApp>& ApplicationOwner()
{
    static std::unique_ptr<TApp> owner;
    return owner;
}

// Builds the cast-error text for an application object that is not of the expected class.
std::string CastText(std::string_view expected)
{
    return TRttiUtil::CastErrorText("TObject", expected, "UCorvantis.TCorvantis");
}

constexpr std::size_t kErrorLogCapacityChars = kErrorLogCapacity;
constexpr const char* kProgramFolder = "Corvantis";

std::string ApplicationNameFrom(const std::string& executablePath)
{
    // With no slash or backslash, find_last_of gives npos and npos + 1 wraps to 0, so the whole
    // path is kept; "/usr/bin/corvantis.exe" becomes "corvantis" after the erase below.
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
    // Also reached when CreateObjectGraph throws inside TCorvantis::Instance: the half-built
    // object is freed there, and this clears g_instance so that no accessor sees a freed object.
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
    // Any argument at all means a headless run, as far as the virtual IsCommandLineMode decides.
    if (!IsCommandLineMode())
        return RunInteractive();
    // Only the headless run turns an exception into an exit code, printing its message to standard
    // error; exceptions of the interactive run reach the caller.
    try {
        return RunCommandLine();
    } catch (const std::exception& e) {
        LogDebug(e.what());
        std::fprintf(stderr, "corvantis: %s\n", e.what());
        return static_cast<int>(TRunResult::Failed);
    }
}

std::string TApp::ExceptionFileName() { return AppDataFolder(kProgramFolder) + "exception.log"; }

int TApp::RunInteractive()
{
    // The update check of the periphery would start here; this build has no update endpoint.
    m_guiMode = true;
    // The program's own folder, where config.ini and the recent files are, whatever the executable's name.
    m_errorFileAppender = std::make_unique<TFileLogAppender>(ExceptionFileName());
    // Both appenders take error-level lines only: the file one keeps them across runs, and the
    // memory one keeps at most kErrorLogCapacity characters for the running program.
    m_errorFileAppender->SetErrorThreshold();
    m_errorLog = std::make_unique<TMemoryLogAppender>(kErrorLogCapacityChars);
    m_errorLog->SetErrorThreshold();
    TLogger& global = TLog::Global();
    const TAppenderRegistration fileRegistration(global, *m_errorFileAppender);
    const TAppenderRegistration memoryRegistration(global, *m_errorLog);
    // Cleared again on both the normal and the exceptional way out, so the registered pointer is
    // not used after the interactive run ends.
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
    // TDBToDB::RunGui comes here; without SetGuiRunner there is no window to open.
    if (!m_guiRunner)
        throw EConvertError("This build has no user interface.");
    return m_guiRunner(*this);
}

std::string TApp::GetSystemInfo() const
{
    // Three lines joined by CR LF: operating system, system language, decimal separator.
    return OperatingSystemText() + std::string(kCrLf) + "System Language: " + SystemLanguageName() +
           std::string(kCrLf) + "System Decimal Separator: " + SystemDecimalSeparator();
}

TConvertApp::TConvertApp(const std::string& executablePath, std::vector<std::string> arguments)
    : TApp(executablePath, std::move(arguments))
{
}

// The owned objects are unique_ptr members freed in reverse order of creation: the per-database
// objects (TDBConvertApp), then the session factory.
TConvertApp::~TConvertApp() { PublishProcessObjects({}); }

void TConvertApp::PublishObjects()
{
    // Starts from what is already published, so fields set elsewhere stay; the TDBConvertApp
    // override relies on this when it adds its own fields after calling here.
    TProcessObjects objects = PublishedProcessObjects();
    objects.sessionFactory = m_sessionFactory.get();
    PublishProcessObjects(objects);
}

TDBConvertApp::~TDBConvertApp()
{
    try {
        // Inside this destructor virtual dispatch already stops at this class; the catch keeps an
        // exception from leaving the destructor, which would end the program.
        TDBConvertApp::FreeObjects();
    } catch (const std::exception& e) {
        LogError(e.what());
    }
}

void TConvertApp::CreateObjectGraph()
{
    // The fixed creation order of the per-process objects. Later issues fill in each step:
    //  1. session object factory (TDBToDBSessionObjectFactory)
    //  2. source and target database object factories
    //  3. source and target convert object factories, bound to the connections
    //  4. publish the factories and the UsesDateTimeFormatter flag
    //  5. batch-file creator with both logon options, then the session manager (with the batch-file issue)
    CreateSessionObjectFactory();
    // For TCorvantis these virtual calls reach TDBConvertApp::CreateObjects and
    // TDBConvertApp::PublishObjects; the session factory made just before is what
    // TConvertApp::PublishObjects publishes.
    CreateObjects();
    PublishObjects();
    g_usesDateTimeFormatter = UsesDateTimeFormatter();
}

int TDBConvertApp::RunCommandLine()
{
    const auto& arguments = Arguments();
    // --help and --version count only as the single argument; mixed with name=value pairs, they
    // reach the processor and are rejected as not name=value.
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        std::printf("corvantis %s\n", CORVANTIS_VERSION);
        return 0;
    }
    // Before any thread of the run starts, so that every later thread leaves the signals to it.
    TStopSignals signals;
    // The processor gets the factories built by CreateObjectGraph and checks the signals object,
    // which lives until this run ends, for stop requests.
    TDBConvertCmdLineProcessor processor(arguments, SessionFactory(), SourceDBFactory(), TargetDBFactory());
    processor.SetStopSignals(&signals);
    const TRunResult result = processor.Run();
    // The summary goes to standard error on every outcome, together with the exit code it hands
    // back.
    std::fprintf(stderr, "corvantis: %s (exit code %d)\n", processor.Summary().c_str(), static_cast<int>(result));
    return static_cast<int>(result);
}

void TDBConvertApp::CreateObjects()
{
    InitSourceDBTypeName();
    InitTargetDBTypeName();
    // An empty type name leaves that factory null; its convert factory is then built with a null
    // connection.
    if (!m_sourceDBTypeName.empty())
        m_sourceDB = std::make_unique<TDBObjectFactory>(m_sourceDBTypeName);
    // With IsSameDB no second factory is built: TargetDBFactory answers m_sourceDB, so both
    // convert factories are bound to the one connection.
    if (!IsSameDB() && !m_targetDBTypeName.empty())
        m_targetDB = std::make_unique<TDBObjectFactory>(m_targetDBTypeName);
    m_sourceConvert = std::make_unique<TDBConvertObjectFactory>(m_sourceDB ? &m_sourceDB->GetConnection() : nullptr);
    TDBObjectFactory* target = TargetDBFactory();
    m_targetConvert = std::make_unique<TDBConvertObjectFactory>(target ? &target->GetConnection() : nullptr);
    InstallDestTableCreation();
}

void TDBConvertApp::PublishObjects()
{
    TConvertApp::PublishObjects();
    TProcessObjects objects = PublishedProcessObjects();
    objects.sourceDB = SourceDBFactory();
    objects.targetDB = TargetDBFactory();
    objects.sourceConvert = m_sourceConvert.get();
    objects.targetConvert = m_targetConvert.get();
    PublishProcessObjects(objects);
}

void TDBConvertApp::FreeObjects()
{
    // Unpublished first, so nothing reached through the published objects sees them freed; the
    // convert factories go before the database factories whose connections they point to.
    PublishProcessObjects({});
    m_sourceConvert.reset();
    m_targetConvert.reset();
    m_targetDB.reset();
    m_sourceDB.reset();
}

namespace {
// The server's version text when the factory's connection is open, else "".
std::string OpenVersion(TDBObjectFactory* factory)
{
    // Empty when there is no factory or its connection is closed, so callers leave the version
    // line out.
    if (!factory || !factory->GetConnection().Connected())
        return {};
    return factory->GetConnection().ServerVersion();
}
}  // namespace

std::string TDBConvertApp::GetSystemInfo() const
{
    std::string info = TConvertApp::GetSystemInfo();
    if (const std::string version = OpenVersion(SourceDBFactory()); !version.empty())
        info += std::string(kCrLf) + "Source DB Version: " + version;
    if (const std::string version = OpenVersion(TargetDBFactory()); !version.empty())
        info += std::string(kCrLf) + "Dest DB Version: " + version;
    return info;
}

std::string TDBConvertApp::GetSourceDBInfo() const
{
    const std::string version = OpenVersion(SourceDBFactory());
    // Empty unless the source connection is open; otherwise, for example, "DB Type: Postgres", CR
    // LF, "Version: " and the server text.
    return version.empty() ? std::string() : "DB Type: " + m_sourceDBTypeName + std::string(kCrLf) + "Version: " + version;
}

std::string TDBConvertApp::GetTargetDBInfo() const
{
    const std::string version = OpenVersion(TargetDBFactory());
    return version.empty() ? std::string() : "DB Type: " + m_targetDBTypeName + std::string(kCrLf) + "Version: " + version;
}

void TDBToDB::CreateSessionObjectFactory() { m_sessionFactory = std::make_unique<TDBToDBSessionObjectFactory>(); }

TCorvantis& TCorvantis::Instance(const std::string& executablePath, std::vector<std::string> arguments)
{
    // A second call returns the existing object even with other arguments; an object of another
    // class raises the cast error instead.
    if (g_instance) {
        if (auto* existing = dynamic_cast<TCorvantis*>(g_instance))
            return *existing;
        throw EConvertError(CastText("TCorvantis"));
    }
    std::unique_ptr<TCorvantis> app(new TCorvantis(executablePath, std::move(arguments)));
    // Set before CreateObjectGraph, so code run during creation already finds the object through
    // the accessors.
    g_instance = app.get();
    app->CreateObjectGraph();   // on failure the unique_ptr frees the half-built object
    TCorvantis& result = *app;
    // Ownership moves to ApplicationOwner only after creation succeeded.
    ApplicationOwner() = std::move(app);
    return result;
}

void TCorvantis::Destroy()
{
    // Resetting runs ~TApp, which clears g_instance itself; the assignment below also covers an
    // owner that is already empty.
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

void BlankPasswordArguments(int argc, char** argv)
{
    // Starts at 1 to skip the program name and only touches arguments with '='; the name before
    // the first '=' is matched in any case, so "Postgres_Password=abc" becomes
    // "Postgres_Password=" followed by three blanks, the same length.
    for (int i = 1; i < argc; ++i) {
        char* eq = std::strchr(argv[i], '=');
        if (!eq)
            continue;
        const std::string name = LowerCase(std::string_view(argv[i], static_cast<std::size_t>(eq - argv[i])));
        if (name.find("password") != std::string::npos)
            std::memset(eq + 1, ' ', std::strlen(eq + 1));
    }
}

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        // A lone "-session" as the last argument moves i to argc, and the loop ends.
        if (std::strcmp(argv[i], "-session") == 0 || std::strcmp(argv[i], "--session") == 0) {
            ++i;   // skip the session id as well
            continue;
        }
        // The attached form "-session=<id>" is dropped as well; 9 is the length of "-session=".
        if (std::strncmp(argv[i], "-session=", 9) == 0)
            continue;
        arguments.emplace_back(argv[i]);
    }
    return arguments;
}

}  // namespace corvantis
