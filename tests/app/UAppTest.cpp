/*
 * Exercises the application singleton and its helpers. It covers creation and the accessors that
 * fail before it exists, the choice between command-line and interactive runs, and the error log
 * written during an interactive run. It also checks argument filtering, the system-info text, the
 * per-user data folder and its permissions, and the read-buffer rules of the config file. Tests
 * that create the application destroy it at the end, so the next one starts with none.
 */
#include "app/UApp.h"
#include "base/UAppConfig.h"
#include "base/UAppFolders.h"
#include "base/UErrors.h"
#include "base/UMyIniFile.h"
#include "support/UTempDir.h"

#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace corvantis::test {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Points the per-user folders at a temporary home for one test.
class TTempHome {
public:
    // Overwrites any existing value; the destructor removes the variable rather than restoring an
    // earlier one.
    TTempHome() { setenv("XDG_CONFIG_HOME", (m_dir.Path() + "/config").c_str(), 1); }
    ~TTempHome() { unsetenv("XDG_CONFIG_HOME"); }
    const TTempDir& Dir() const { return m_dir; }

private:
    TTempDir m_dir;
};

TEST(Application, AccessorsFailWithoutAnApplicationObject)
{
    // Relies on no earlier test leaving an application alive.
    ASSERT_FALSE(TApp::Exists());
    EXPECT_THAT([] { TApp::Instance(); }, ThrowsMessage<EConvertError>(StrEq("TApp not create.")));
    EXPECT_THAT([] { ConvertApp(); }, ThrowsMessage<EConvertError>(StrEq("TConvertApp not create.")));
    EXPECT_THAT([] { DBConvertApp(); }, ThrowsMessage<EConvertError>(StrEq("TDBConvertApp not create.")));
    EXPECT_FALSE(IsGuiMode());
}

TEST(Application, CreationNameModeAndSecondCreation)
{
    TTempHome home;
    // The name is the last path component exactly as given ("X.EXE"), and a non-empty argument
    // list selects command-line mode.
    TCorvantis& app = TCorvantis::Instance("/opt/bin/X.EXE", {"some-file.txt"});
    EXPECT_EQ(app.ApplicationName(), "X.EXE");
    EXPECT_TRUE(app.IsCommandLineMode());
    EXPECT_EQ(&TApp::Instance(), &app);
    EXPECT_EQ(&ConvertApp(), &app);
    EXPECT_EQ(DBConvertApp().SourceDBTypeName(), "Postgres");
    EXPECT_EQ(DBConvertApp().TargetDBTypeName(), "Mysql");
    EXPECT_TRUE(UsesDateTimeFormatterFlag());

    // A second Instance returns the first object and ignores the new path and arguments.
    TCorvantis& again = TCorvantis::Instance("/other/corvantis.exe", {});
    EXPECT_EQ(&again, &app);
    EXPECT_EQ(again.ApplicationName(), "X.EXE");

    bool guiStarted = false;
    app.SetGuiRunner([&](TApp&) { guiStarted = true; return 0; });
    EXPECT_EQ(app.Run(), 3);   // headless, and no logon values: the GUI runner is never called
    EXPECT_FALSE(guiStarted);
    EXPECT_FALSE(app.GuiMode());
    // Destroy releases the singleton; afterwards Exists is false again.
    TCorvantis::Destroy();
    EXPECT_FALSE(TApp::Exists());
}

TEST(Application, InteractiveRunRegistersTheErrorLogs)
{
    TTempHome home;
    TCorvantis& app = TCorvantis::Instance("/usr/bin/corvantis", {});
    EXPECT_FALSE(app.IsCommandLineMode());
    // With no arguments the run is interactive, so the GUI runner is called, and the error log
    // exists only while it runs.
    app.SetGuiRunner([](TApp& self) {
        EXPECT_TRUE(self.GuiMode());
        EXPECT_TRUE(IsGuiMode());
        LogError("boom");
        EXPECT_NE(ErrorLog(), nullptr);
        return ErrorLog()->Text().find("[error]\tboom") != std::string::npos ? 0 : 1;
    });
    EXPECT_EQ(app.Run(), 0);
    // Once Run returns the log is no longer registered, yet its text has reached the file checked
    // below.
    EXPECT_EQ(ErrorLog(), nullptr);
    // Beside config.ini in the program's folder, whatever the executable is called; owner only.
    const std::string file = home.Dir().Path() + "/config/Corvantis/exception.log";
    const std::string log = ReadFileBytes(file);
    EXPECT_NE(log.find("] [error]\tboom\r\n"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    TCorvantis::Destroy();
}

TEST(Application, ProgramArgumentsIgnoreSessionRestore)
{
    // The "-session <id>" pair is dropped from the arguments, and only "session=a.uld" remains.
    char prog[] = "corvantis", s[] = "-session", id[] = "1234abc", f[] = "session=a.uld";
    char* argv[] = {prog, s, id, f};
    EXPECT_EQ(ProgramArguments(4, argv), std::vector<std::string>{"session=a.uld"});
    char* onlyRestore[] = {prog, s, id};
    EXPECT_TRUE(ProgramArguments(3, onlyRestore).empty());
}

TEST(Application, SystemInfoHasThreeLinesWithoutConnections)
{
    TTempHome home;
    TCorvantis& app = TCorvantis::Instance("corvantis", {"x"});
    const std::string info = app.GetSystemInfo();
    // Counting starts at one and adds one per CRLF, so three lines means exactly two separators.
    int lines = 1;
    for (std::size_t pos = 0; (pos = info.find("\r\n", pos)) != std::string::npos; pos += 2)
        ++lines;
    EXPECT_EQ(lines, 3) << info;
    EXPECT_NE(info.find("\r\nSystem Language: "), std::string::npos);
    EXPECT_NE(info.find("\r\nSystem Decimal Separator: "), std::string::npos);
    TCorvantis::Destroy();
}

TEST(Application, AppDataFolderIsCreatedPrivateOrFailsPlainly)
{
    TTempHome home;
    const std::string folder = AppDataFolder("Corvantis");
    EXPECT_EQ(folder, home.Dir().Path() + "/config/Corvantis/");
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A plain file named "file" sits where a folder is needed, so creating "file/sub" must fail
    // with the quoted path.
    const std::string blocker = home.Dir().Path() + "/config/file";
    TIniFile touch(blocker);
    touch.WriteString("a", "b", "c");
    touch.UpdateFile();
    EXPECT_THAT([] { AppDataFolder("file/sub"); },
                ThrowsMessage<EConvertError>(StrEq("Cannot create \"" + std::string(getenv("XDG_CONFIG_HOME")) +
                                                   "/file/sub/\"")));
}

TEST(Application, ConfigReadBufferRules)
{
    TTempDir dir;
    struct Case { const char* text; long long stored; int forReader; };
    // Each case gives the file text, the value stored, and the value the reader gets. 0 and 70000
    // are stored as given but fall back to 50 for the reader. With both sections, 50/200 stores
    // 200 and 300/200 stores 300.
    const Case cases[] = {
        {"", 50, 50},
        {"[DBRead]\nReadBuffer=50\n[Unload]\nReadBuffer=200\n", 200, 200},
        {"[DBRead]\nReadBuffer=300\n[Unload]\nReadBuffer=200\n", 300, 300},
        {"[DBRead]\nReadBuffer=0\n", 0, 50},
        {"[Unload]\nReadBuffer=70000\n", 70000, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string file = dir.File("config.ini");
        // The file is removed each time so the empty case really has no file.
        std::remove(file.c_str());
        if (*c.text) {
            std::FILE* f = std::fopen(file.c_str(), "wb");
            std::fputs(c.text, f);
            std::fclose(f);
        }
        const TAppConfig config = LoadAppConfig(file);
        EXPECT_EQ(config.readBuffer, c.stored);
        EXPECT_EQ(config.ReaderReadBuffer(), c.forReader);
        // The passphrase is the same in every case, whatever the file holds.
        EXPECT_EQ(config.passwordPassphrase, "80716");
    }
}

}  // namespace
}  // namespace corvantis::test
