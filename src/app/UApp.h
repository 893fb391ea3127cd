// The single application object: decides the mode, builds the per-process objects, runs, tears down.
#pragma once

#include "base/ULog.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvantis {

class TApp;
class TConvertSessionObjectFactory;
class TDBConvertObjectFactory;
class TDBObjectFactory;
// Runs the interactive program until its main window closes; installed by the executable so
// that the core never touches the UI library. Returns the process exit code.
using TGuiRunner = std::function<int(TApp&)>;

class TApp {
public:
    virtual ~TApp();
    TApp(const TApp&) = delete;
    TApp& operator=(const TApp&) = delete;

    // The application object; raises "TApp not create." when there is none.
    static TApp& Instance();
    static bool Exists();

    bool GuiMode() const { return m_guiMode; }
    const std::string& ApplicationName() const { return m_applicationName; }
    // The exception report of interactive runs, in the program's own folder.
    static std::string ExceptionFileName();
    const std::vector<std::string>& Arguments() const { return m_arguments; }

    virtual bool IsCommandLineMode() const { return !m_arguments.empty(); }
    // The whole life of the process after creation; answers the exit code.
    virtual int Run();
    // The headless run; answers the process exit code.
    virtual int RunCommandLine() { return 0; }
    virtual int RunGui() = 0;
    virtual std::string GetSystemInfo() const;

    void SetGuiRunner(TGuiRunner runner) { m_guiRunner = std::move(runner); }

protected:
    // executablePath gives the application name; arguments exclude the program name.
    TApp(const std::string& executablePath, std::vector<std::string> arguments);
    int RunInstalledGui();

private:
    int RunInteractive();

    bool m_guiMode = false;
    std::string m_applicationName;
    std::vector<std::string> m_arguments;
    std::unique_ptr<TFileLogAppender> m_errorFileAppender;
    std::unique_ptr<TMemoryLogAppender> m_errorLog;
    TGuiRunner m_guiRunner;
};

// True only while an application object exists and runs interactively.
bool IsGuiMode();

class TConvertApp : public TApp {
public:
    ~TConvertApp() override;
    TConvertSessionObjectFactory* SessionFactory() const { return m_sessionFactory.get(); }
    virtual bool UsesDateTimeFormatter() const { return false; }

protected:
    TConvertApp(const std::string& executablePath, std::vector<std::string> arguments);
    // Builds the per-process objects in their fixed order; called once by the concrete class.
    void CreateObjectGraph();
    virtual void CreateSessionObjectFactory() = 0;
    virtual void CreateObjects() = 0;
    virtual void FreeObjects() = 0;
    // Makes the per-process objects reachable from the rest of the program (UProcessObjects.h).
    virtual void PublishObjects();

    std::unique_ptr<TConvertSessionObjectFactory> m_sessionFactory;
};

class TDBConvertApp : public TConvertApp {
public:
    ~TDBConvertApp() override;
    const std::string& SourceDBTypeName() const { return m_sourceDBTypeName; }
    const std::string& TargetDBTypeName() const { return m_targetDBTypeName; }
    virtual bool IsSameDB() const { return false; }
    int RunCommandLine() override;
    std::string GetSystemInfo() const override;
    std::string GetSourceDBInfo() const;
    std::string GetTargetDBInfo() const;
    TDBObjectFactory* SourceDBFactory() const { return m_sourceDB.get(); }
    TDBObjectFactory* TargetDBFactory() const { return IsSameDB() ? m_sourceDB.get() : m_targetDB.get(); }

protected:
    using TConvertApp::TConvertApp;
    virtual void InitSourceDBTypeName() { m_sourceDBTypeName = "Postgres"; }
    virtual void InitTargetDBTypeName() { m_targetDBTypeName = "Mysql"; }
    void CreateObjects() override;
    void FreeObjects() override;
    void PublishObjects() override;

private:
    std::string m_sourceDBTypeName;
    std::string m_targetDBTypeName;
    std::unique_ptr<TDBObjectFactory> m_sourceDB;
    std::unique_ptr<TDBObjectFactory> m_targetDB;
    std::unique_ptr<TDBConvertObjectFactory> m_sourceConvert;
    std::unique_ptr<TDBConvertObjectFactory> m_targetConvert;
};

class TDBToDB : public TDBConvertApp {
public:
    int RunGui() override { return RunInstalledGui(); }
    bool UsesDateTimeFormatter() const override { return true; }

protected:
    using TDBConvertApp::TDBConvertApp;
    void CreateSessionObjectFactory() override;
};

class TCorvantis final : public TDBToDB {
public:
    // Creates the application object on first call; a second call returns the existing one.
    static TCorvantis& Instance(const std::string& executablePath, std::vector<std::string> arguments);
    // Frees the application object; the entry point calls it after Run.
    static void Destroy();

private:
    using TDBToDB::TDBToDB;
};

// Typed accessors: "TConvertApp not create." / "TDBConvertApp not create." when there is no
// application object, a cast error when it is of another class.
TConvertApp& ConvertApp();
TDBConvertApp& DBConvertApp();

// Whether date and time fields are formatted by the reader itself (copied at creation).
bool UsesDateTimeFormatterFlag();

// Program arguments less the X session-restore pair "-session <id>", which must not start a headless run.
std::vector<std::string> ProgramArguments(int argc, char** argv);
// Overwrites the value of every "...password=value" argument in the process's own argument memory
// with blanks, so that ps and /proc no longer show it; call after ProgramArguments took the values.
void BlankPasswordArguments(int argc, char** argv);

}  // namespace corvantis
