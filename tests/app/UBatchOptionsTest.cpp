// Batch files: the script's exact text, what the shell makes of awkward paths, the status record
// of each run, the checks of the three names, and the logon sections written into the session file.
#include "app/UBatchOptions.h"

#include "base/UMyIniFile.h"
#include "db/UMysqlDBLogonOption.h"
#include "db/UPostgresDBLogonOption.h"
#include "support/UTempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace corvantis::test {
namespace {

// Binary mode keeps CRLF and every byte as written.
std::string ReadText(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::string& fileName, std::string_view text)
{
    std::ofstream(fileName, std::ios::binary) << text;
}

// Masks 07777 so special bits count too. A failed stat leaves the zeroed struct and yields 0.
mode_t FileMode(const std::string& fileName)
{
    struct stat status {};
    ::stat(fileName.c_str(), &status);
    return status.st_mode & 07777;
}

TEST(BatchOptions, ScriptTextQuotesEveryPath)
{
    // Each path is single-quoted, with an embedded quote written as '\''. $HOME, backticks and
    // double quotes stay literal. The status file is the script's name plus ".status". Each record
    // is written to "$status.$$" and moved into place, so a reader never sees half a record.
    const std::string expected =
        "#!/bin/sh\n"
        "# Corvantis batch file: runs one session file and records each run (start, end, exit code)\n"
        "# in the status file beside this script.\n"
        "status='/jobs/it'\\''s $HOME/daily run.sh.status'\n"
        "start=$(date +%s)\n"
        "printf '%s\\n' \"pid=$$\" \"start=$start\" >\"$status.$$\" && mv -f \"$status.$$\" \"$status\"\n"
        "( exec '/opt/my tools/corvantis'  session='/jobs/it'\\''s $HOME/daily \"run\".uld' "
        "logfile='/logs/`date`/daily.log' )\n"
        "code=$?\n"
        "printf '%s\\n' \"pid=$$\" \"start=$start\" \"end=$(date +%s)\" \"exit=$code\" >\"$status.$$\" && "
        "mv -f \"$status.$$\" \"$status\"\n"
        "exit $code\n";
    // Arguments: program, the keyword before '=', session file, log file, batch file.
    EXPECT_EQ(BatchScriptText("/opt/my tools/corvantis", "session", "/jobs/it's $HOME/daily \"run\".uld",
                              "/logs/`date`/daily.log", "/jobs/it's $HOME/daily run.sh"),
              expected);
}

// The real shell hands each path over whole, and the status file records the run's exit code.
TEST(BatchOptions, ScriptPassesPathsWholeAndRecordsTheRun)
{
    TTempDir dir;
    // The folder name holds a quote, a dollar sign and double quotes, and the program name below
    // adds a backtick.
    const std::string folder = dir.File("it's a $HOME \"dir\"");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string program = folder + "/prog `x`.sh";
    WriteText(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" >\"$(dirname \"$0\")/args.txt\"\nexit 3\n");
    ::chmod(program.c_str(), 0755);

    TBatchOptions options(program);
    options.SessionFile = folder + "/a b.uld";
    options.LogFile = folder + "/a $b.log";
    options.BatchFile = folder + "/run it.sh";
    WriteText(options.SessionFile, "[Load]\r\n");
    ASSERT_TRUE(options.Validate()) << options.ErrorMessage();
    options.SaveBatchFile();
    EXPECT_EQ(FileMode(options.BatchFile), 0755u);

    const std::string command = "sh " + ShellQuote(options.BatchFile);
    const int status = std::system(command.c_str());
    // The script's own exit code must be the program's, and the status record repeats it.
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(ReadText(folder + "/args.txt"), "session=" + options.SessionFile + "\nlogfile=" + options.LogFile + "\n");
    const std::string record = ReadText(BatchStatusFileName(options.BatchFile));
    EXPECT_NE(record.find("\nstart="), std::string::npos) << record;
    EXPECT_NE(record.find("\nend="), std::string::npos) << record;
    EXPECT_NE(record.find("\nexit=3\n"), std::string::npos) << record;
}

TEST(BatchOptions, ChangeFileExtChangesOnlyTheLastPart)
{
    // Only the last path component's extension changes. A name without one gets it appended, and
    // dots in folder names are left alone.
    const std::pair<std::string_view, std::string_view> kCases[] = {
        {"/s/a.uld", "/s/a.log"},
        {"/a.uld/b.uld", "/a.uld/b.log"},
        {"/a.uld/b", "/a.uld/b.log"},
        {"b.c.uld", "b.c.log"},
    };
    for (const auto& [name, expected] : kCases)
        EXPECT_EQ(ChangeFileExt(name, "log"), expected) << name;
}

TEST(BatchOptions, ValidateNamesTheFirstMissingName)
{
    TTempDir dir;
    const std::string session = dir.File("s.uld");
    WriteText(session, "[Load]\r\n");
    struct Case {
        std::string session, log, batch, message;
    };
    // Names are checked in order session, log, batch; then the session file must exist, then no
    // name may hold a control character. Each case breaks only the first rule not yet met.
    const Case kCases[] = {
        {"", "", "", "Please enter sessoin file name."},
        {session, "", "", "Please enter log file name."},
        {session, dir.File("s.log"), "", "Please enter batch file name."},
        {dir.File("missing.uld"), dir.File("s.log"), dir.File("s.sh"),
         "Session file \"" + dir.File("missing.uld") + "\" does not exist."},
        {session, dir.File("s\n.log"), dir.File("s.sh"),
         "The file name \"" + dir.File("s\n.log") + "\" holds a control character."},
    };
    for (const Case& c : kCases) {
        TBatchOptions options("/usr/bin/corvantis");
        options.SessionFile = c.session;
        options.LogFile = c.log;
        options.BatchFile = c.batch;
        EXPECT_FALSE(options.Validate());
        EXPECT_EQ(options.ErrorMessage(), c.message);
    }
}

// Logon options as the logon dialog leaves them.
struct LogonOptions {
    TPostgresDBLogonOption source;
    TMysqlDBLogonOption target;
    LogonOptions()
    {
        source.SetUsername("pguser");
        source.SetPassword("pg secret");
        source.SetServer("db1");
        source.SetPort("5432");
        source.SetDatabase("shop");
        target.SetUsername("myuser");
        target.SetPassword("my secret");
        target.SetServer("db2");
        target.SetPort("3306");
        target.SetDatabase("shopdb");
    }
};

TEST(LogonBatchOptions, LogonOptionsAreCheckedFirst)
{
    LogonOptions logon;
    // An empty target password fails before any file name is checked, although all three names are
    // empty here.
    logon.target.SetPassword("");
    TLogonBatchOptions options("/usr/bin/corvantis", &logon.source, &logon.target);
    EXPECT_FALSE(options.Validate());
    EXPECT_EQ(options.ErrorMessage(), "Please enter Password.");
}

// Re-creating replaces the script and both logon sections whole; the session's own section keeps
// its bytes; the file is the owner's alone; no password reaches the script.
TEST(LogonBatchOptions, RecreatingReplacesScriptAndLogonSections)
{
    TTempDir dir;
    const std::string load = "[Load]\r\nConvertType=TableToTable\r\nSourceTable=orders\r\n";
    LogonOptions logon;
    TLogonBatchOptions options("/usr/bin/corvantis", &logon.source, &logon.target);
    options.SessionFile = dir.File("s.uld");
    options.LogFile = dir.File("s.log");
    options.BatchFile = dir.File("s.sh");
    // The old SourceDB section holds SSH keys that the new logon options do not write, so their
    // absence shows the section was replaced whole.
    WriteText(options.SessionFile, load + "[SourceDB]\r\nUseSSH=1\r\nSSHHost=old-host\r\nServer=old\r\n");
    ::chmod(options.SessionFile.c_str(), 0644);
    // The old script is far longer than the new one, so the exact-equality check below also proves
    // it was truncated.
    WriteText(options.BatchFile, "old script that is much longer than the new one\n" + std::string(4000, '#'));

    ASSERT_TRUE(options.Validate()) << options.ErrorMessage();
    options.SaveBatchFile();

    const std::string text = ReadText(options.SessionFile);
    // The Load section's bytes stay exactly as they were at the start of the file.
    EXPECT_EQ(text.substr(0, load.size()), load);
    EXPECT_EQ(text.find("SSHHost"), std::string::npos) << text;
    // The plain password text never appears in the file, yet loading the section gives it back.
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    EXPECT_EQ(FileMode(options.SessionFile), 0600u);
    TIniFile ini(options.SessionFile);
    EXPECT_EQ(ini.ReadString("SourceDB", "Server", ""), "db1");
    EXPECT_EQ(ini.ReadString("TargetDB", "Server", ""), "db2");
    EXPECT_EQ(ini.ReadString("TargetDB", "DBType", ""), "Mysql");
    TPostgresDBLogonOption read;
    read.LoadFromIni(options.SessionFile, "SourceDB");
    EXPECT_EQ(read.Password(), "pg secret");

    const std::string script = ReadText(options.BatchFile);
    EXPECT_EQ(script, BatchScriptText("/usr/bin/corvantis", "session", options.SessionFile, options.LogFile,
                                      options.BatchFile));
    EXPECT_EQ(script.find("secret"), std::string::npos);

    // A second save with a changed server updates the section in place; the search after the first
    // [SourceDB] finds no second one.
    logon.source.SetServer("db3");
    options.SaveBatchFile();
    EXPECT_EQ(TIniFile(options.SessionFile).ReadString("SourceDB", "Server", ""), "db3");
    EXPECT_EQ(ReadText(options.SessionFile).find("[SourceDB]", text.find("[SourceDB]") + 1), std::string::npos);
}

}  // namespace
}  // namespace corvantis::test
