// Batch files: a shell script that runs one session file headless with a log file, and the logon
// sections the session file needs for that run.
#pragma once

#include "base/URttiUtil.h"

#include <string>
#include <string_view>

namespace corvantis {

class TDBLogonOption;

// The extension and file-dialog filter of batch files on this platform.
inline constexpr const char* kBatchFileExtension = "sh";
inline constexpr const char* kBatchFileFilter = "Shell scripts (*.sh)|*.sh";

// text in single quotes for /bin/sh: every character stands for itself; a quote inside becomes '\''.
std::string ShellQuote(std::string_view text);

// fileName with the extension of its last path part replaced by extension (given without the dot);
// a name without one gets it appended: "/a.uld/b.uld" -> "/a.uld/b.log".
std::string ChangeFileExt(std::string_view fileName, std::string_view extension);

// The file in which a batch script records its runs: the script's name + ".status".
std::string BatchStatusFileName(std::string_view batchFile);

// The whole script: "#!/bin/sh", the status file written before and after the run, and the one
// command line exec 'EXE'  session='S' logfile='L' run in a subshell so that its exit code is
// recorded and handed on. Every path is quoted for the shell; line ends are LF.
std::string BatchScriptText(std::string_view executable, std::string_view paramName, std::string_view sessionFile,
                            std::string_view logFile, std::string_view batchFile);

// The three file names of a batch file and their check.
class TBatchOptions : public TObject {
public:
    // executable: the program's absolute path, written into the script.
    explicit TBatchOptions(std::string executable);

    std::string ParamName = "session";
    std::string SessionFile;
    std::string LogFile;
    std::string BatchFile;

    const std::string& Executable() const { return m_executable; }
    void SetExecutable(std::string executable) { m_executable = std::move(executable); }
    const std::string& ErrorMessage() const { return m_errorMessage; }

    // The three names given, in this order; the message names the first one missing.
    virtual bool Validate();
    // Writes the script (mode 0755), replacing an older one. Raises EInOutError when it cannot.
    virtual void SaveBatchFile();

protected:
    void SetErrorMessage(std::string message) { m_errorMessage = std::move(message); }

private:
    std::string m_executable;
    std::string m_errorMessage;
};

// Adds the logon options of both sides: written into the session file's [SourceDB] and [TargetDB]
// sections so that the headless run logs on without passwords on its command line.
class TLogonBatchOptions : public TBatchOptions {
public:
    // Either option may be null; neither is owned.
    TLogonBatchOptions(std::string executable, TDBLogonOption* source, TDBLogonOption* target);

    TDBLogonOption* SourceOption() const { return m_source; }
    TDBLogonOption* TargetOption() const { return m_target; }

    // The logon options first (their own messages), then the file names.
    bool Validate() override;
    // Replaces the two logon sections of the session file (every other line stays as it was, the
    // file becomes readable by its owner only), then writes the script.
    void SaveBatchFile() override;

private:
    TDBLogonOption* m_source;
    TDBLogonOption* m_target;
};

}  // namespace corvantis
