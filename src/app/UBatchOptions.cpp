/*
 * Writes shell scripts that run one session file headless and keep a status record, after checking
 * the file names they need. TBatchOptions::Validate checks the three names; SaveBatchFile then
 * builds the text with BatchScriptText and writes it through WriteWhole. TLogonBatchOptions first
 * validates both logon options, and on saving rewrites the session file's logon sections before
 * the script is written.
 */
#include "app/UBatchOptions.h"

#include "base/UErrors.h"
#include "base/UMyIniFile.h"
#include "db/UDBLogonOption.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvantis {

namespace {

constexpr mode_t kScriptMode = 0755;

bool HasControlCharacter(std::string_view text)
{
    // Control bytes are those below 0x20 plus DEL; the unsigned cast keeps UTF-8 bytes, which are
    // negative as char, from counting.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    return false;
}

bool FileExists(const std::string& fileName)
{
    struct stat status {};
    // A directory or other non-regular file counts as missing.
    return ::stat(fileName.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

void WriteWhole(const std::string& fileName, std::string_view text, mode_t mode)
{
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        throw EInOutError("Cannot create file \"" + fileName + "\": " + std::strerror(errno));
    std::size_t done = 0;
    // write may take fewer bytes than asked or be interrupted by a signal; the loop resumes at
    // done until the whole text is out.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            throw EInOutError("Cannot write file \"" + fileName + "\": " + std::strerror(error));
        }
        done += static_cast<std::size_t>(n);
    }
    // An older script keeps its mode through O_TRUNC: make it runnable again.
    ::fchmod(fd, mode);
    // An error that only shows at close still raises, so a script that did not reach the disk is
    // not reported as written.
    if (::close(fd) != 0)
        throw EInOutError("Cannot write file \"" + fileName + "\": " + std::strerror(errno));
}

}  // namespace

std::string ShellQuote(std::string_view text)
{
    std::string quoted = "'";
    for (const char c : text) {
        // Each quote closes the quoted run, adds an escaped quote and reopens it: it's becomes
        // 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string ChangeFileExt(std::string_view fileName, std::string_view extension)
{
    const std::size_t slash = fileName.find_last_of('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = fileName.find_last_of('.');
    // A dot before the last slash belongs to a folder and is ignored: "/a.uld/b" gives
    // "/a.uld/b.log".
    const std::size_t stem = dot == std::string_view::npos || dot < nameStart ? fileName.size() : dot;
    return std::string(fileName.substr(0, stem)) + "." + std::string(extension);
}

std::string BatchStatusFileName(std::string_view batchFile) { return std::string(batchFile) + ".status"; }

std::string BatchScriptText(std::string_view executable, std::string_view paramName, std::string_view sessionFile,
                            std::string_view logFile, std::string_view batchFile)
{
    // The status file is replaced whole (written beside it, then renamed), so a reader never sees
    // half a record; a folder the run cannot write to costs the record, never the run.
    const std::string record = "printf '%s\\n' \"pid=$$\" \"start=$start\"";
    std::string text = "#!/bin/sh\n";
    text += "# Corvantis batch file: runs one session file and records each run (start, end, exit code)\n";
    text += "# in the status file beside this script.\n";
    text += "status=" + ShellQuote(BatchStatusFileName(batchFile)) + "\n";
    text += "start=$(date +%s)\n";
    // $$ is the shell's process id, so the temporary name differs per run; mv runs only when the
    // write succeeded.
    text += record + " >\"$status.$$\" && mv -f \"$status.$$\" \"$status\"\n";
    // exec replaces the subshell with the program, so $? afterwards is the program's own exit
    // code, which the script records and returns.
    text += "( exec " + ShellQuote(executable) + "  " + std::string(paramName) + "=" + ShellQuote(sessionFile) +
            " logfile=" + ShellQuote(logFile) + " )\n";
    text += "code=$?\n";
    text += record + " \"end=$(date +%s)\" \"exit=$code\" >\"$status.$$\" && mv -f \"$status.$$\" \"$status\"\n";
    text += "exit $code\n";
    return text;
}

// ---- TBatchOptions ----

TBatchOptions::TBatchOptions(std::string executable) : m_executable(std::move(executable)) {}

bool TBatchOptions::Validate()
{
    const std::pair<const std::string*, const char*> kRequired[] = {
        {&SessionFile, "Please enter sessoin file name."},
        {&LogFile, "Please enter log file name."},
        {&BatchFile, "Please enter batch file name."},
    };
    for (const auto& [value, message] : kRequired) {
        // Fixed order of session, log, batch: with all three empty, the message names the session
        // file.
        if (value->empty()) {
            SetErrorMessage(message);
            return false;
        }
    }
    // A line break in a name would end the script's command line early.
    for (const std::string* value : {&SessionFile, &LogFile, &BatchFile}) {
        if (HasControlCharacter(*value)) {
            SetErrorMessage("The file name \"" + *value + "\" holds a control character.");
            return false;
        }
    }
    if (!FileExists(SessionFile)) {
        SetErrorMessage("Session file \"" + SessionFile + "\" does not exist.");
        return false;
    }
    // A passing check clears any earlier message.
    SetErrorMessage("");
    return true;
}

void TBatchOptions::SaveBatchFile()
{
    WriteWhole(BatchFile, BatchScriptText(m_executable, ParamName, SessionFile, LogFile, BatchFile), kScriptMode);
}

// ---- TLogonBatchOptions ----

TLogonBatchOptions::TLogonBatchOptions(std::string executable, TDBLogonOption* source, TDBLogonOption* target)
    : TBatchOptions(std::move(executable)), m_source(source), m_target(target)
{
}

bool TLogonBatchOptions::Validate()
{
    // Source before target; a null option is skipped, and the first failing option's own message
    // is kept.
    for (TDBLogonOption* option : {m_source, m_target}) {
        if (option && !option->Validate()) {
            SetErrorMessage(option->ErrorMessage());
            return false;
        }
    }
    return TBatchOptions::Validate();
}

void TLogonBatchOptions::SaveBatchFile()
{
    const std::pair<TDBLogonOption*, const char*> kSections[] = {{m_source, "SourceDB"}, {m_target, "TargetDB"}};
    // The file is the owner's alone before the first encrypted password reaches it.
    RestrictToOwner(SessionFile);
    {
        // Sections of an earlier batch file go whole: keys of a tunnel no longer used must not stay.
        TIniFile ini(SessionFile);
        // A null option leaves its section as it is.
        for (const auto& [option, section] : kSections)
            if (option)
                ini.EraseSection(section);
        // The block ends this TIniFile before SaveToIni works on the same file, section by
        // section.
        ini.UpdateFile();
    }
    for (const auto& [option, section] : kSections)
        if (option)
            option->SaveToIni(SessionFile, section);
    // The script is written last, after the session file it names holds the logon sections.
    TBatchOptions::SaveBatchFile();
}

}  // namespace corvantis
