/*
 * Starts the program under test with the given arguments and an environment derived from the
 * test's own, then waits for it to end. RunCorvantis uses posix_spawn with stdin from /dev/null
 * and stdout and stderr sent to files in a temporary folder, which are read back after the exit.
 * RunCorvantisOnTerminal uses forkpty and execve, reads everything the pseudo-terminal shows until
 * it ends, and stores that in err. Both build argv and envp as null-ended pointer arrays into
 * string vectors, which must outlive the child's start.
 */
#include "support/UCorvantisRun.h"

#include "base/UMyIniFile.h"
#include "support/UTempDir.h"

#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <stdexcept>

extern char** environ;

namespace corvantis::test {
namespace {

// For an entry without '=', find gives npos and the whole text is the name.
std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

std::vector<std::string> Environment(const std::vector<std::string>& changes)
{
    // Entries are keyed by name, so a change replaces the inherited entry and the result comes out
    // sorted by name. For example, changes {"LANG=C", "HOME"} set LANG and drop HOME.
    std::map<std::string, std::string> entries;
    for (char** entry = environ; *entry; ++entry)
        entries[NameOf(*entry)] = *entry;
    for (const auto& change : changes) {
        if (change.find('=') == std::string::npos)
            entries.erase(change);
        else
            entries[NameOf(change)] = change;
    }
    std::vector<std::string> result;
    for (const auto& [name, entry] : entries)
        result.push_back(entry);
    return result;
}

// The pointers point into texts, which must stay alive and unchanged until exec; the final nullptr
// ends the array as execve and posix_spawn require.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (auto& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Standard output and error go to files, so a talkative program never blocks on a full pipe.
class TSpawnActions {
public:
    TSpawnActions(const std::string& out, const std::string& err)
    {
        posix_spawn_file_actions_init(&m_actions);
        // The child applies these before exec, in this order: fd 0 from /dev/null so the program
        // never waits on input, then fds 1 and 2 as truncated files readable only by their owner.
        posix_spawn_file_actions_addopen(&m_actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&m_actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&m_actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    ~TSpawnActions() { posix_spawn_file_actions_destroy(&m_actions); }
    TSpawnActions(const TSpawnActions&) = delete;
    TSpawnActions& operator=(const TSpawnActions&) = delete;
    const posix_spawn_file_actions_t* Get() const { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
};

int WaitFor(pid_t pid)
{
    int status = 0;
    // The wait is retried when a signal interrupts it. A child ended by a signal gives -1 rather
    // than an exit code.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TCorvantisRun RunCorvantisOnTerminal(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    std::vector<std::string> argumentTexts = {CORVANTIS_EXE};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environmentTexts = Environment(environment);
    auto argv = Pointers(argumentTexts);
    auto envp = Pointers(environmentTexts);
    int terminal = -1;
    // forkpty makes the terminal's other end the child's controlling terminal and standard
    // streams; the parent reads through the master descriptor in terminal.
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0)
        throw std::runtime_error("cannot open a pseudo-terminal: error " + std::to_string(errno));
    if (pid == 0) {
        // This is reached only in the child. If execve returns it has failed, and _exit(127) ends
        // the child without running the parent's atexit handlers or stdio flushing.
        execve(CORVANTIS_EXE, argv.data(), envp.data());
        _exit(127);
    }
    // The terminal reads as ended (EIO) once the program and its children have closed it.
    std::string shown;
    char buffer[4096];
    for (;;) {
        // Reading goes on until end of file or any error other than EINTR; the EIO above ends the
        // loop through the last branch.
        const ssize_t length = read(terminal, buffer, sizeof buffer);
        if (length > 0)
            shown.append(buffer, static_cast<std::size_t>(length));
        else if (length < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    close(terminal);
    TCorvantisRun run;
    run.exitCode = WaitFor(pid);
    run.err = shown;
    return run;
}

TCorvantisRun RunCorvantis(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    // The folder is removed when the function returns, so the captured files are read into run
    // before that happens.
    const TTempDir dir;
    const std::string out = dir.File("stdout.txt");
    const std::string err = dir.File("stderr.txt");
    std::vector<std::string> argumentTexts = {CORVANTIS_EXE};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environmentTexts = Environment(environment);
    auto argv = Pointers(argumentTexts);
    auto envp = Pointers(environmentTexts);

    const TSpawnActions actions(out, err);
    pid_t pid = 0;
    // posix_spawn answers an error number itself instead of setting errno.
    if (const int error = posix_spawn(&pid, CORVANTIS_EXE, actions.Get(), nullptr, argv.data(), envp.data()))
        throw std::runtime_error(std::string("cannot start ") + CORVANTIS_EXE + ": error " + std::to_string(error));
    TCorvantisRun run;
    run.exitCode = WaitFor(pid);
    run.out = ReadTextFileIfExists(out);
    run.err = ReadTextFileIfExists(err);
    return run;
}

}  // namespace corvantis::test
