/*
 * Runs the crontab command as a child process and wraps it as a crontab store and a task
 * scheduler. RunProcess starts the program through posix_spawnp with its standard input, output
 * and error on three TPipe objects, and Exchange feeds the input and gathers both outputs through
 * one poll loop. TCrontab builds the argument list, turns a failing exit into EConvertError with
 * the program's own message, and treats "no crontab for" as an empty crontab. Each TCronScheduler
 * change reads the whole text, edits it through TCronTable and writes it back with "crontab -".
 */
#include "app/UCrontab.h"

#include "base/UErrors.h"
#include "base/UStrUtils.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace corvantis {

namespace {

struct TProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class TPipe {
public:
    TPipe()
    {
        // O_CLOEXEC keeps these ends out of the child; the file actions' dup2 copies on 0, 1 and 2
        // do not carry the flag. The child therefore holds only those copies, so output reaches
        // end of file once the child exits.
        if (::pipe2(m_fds, O_CLOEXEC) != 0)
            throw EConvertError(std::string("Cannot create a pipe: ") + std::strerror(errno));
    }
    ~TPipe()
    {
        CloseRead();
        CloseWrite();
    }
    TPipe(const TPipe&) = delete;
    TPipe& operator=(const TPipe&) = delete;
    int Read() const { return m_fds[0]; }
    int Write() const { return m_fds[1]; }
    void CloseRead() { Close(m_fds[0]); }
    void CloseWrite() { Close(m_fds[1]); }

private:
    static void Close(int& fd)
    {
        if (fd >= 0)
            ::close(fd);
        // Setting -1 makes a second close a no-op, so the destructor can follow CloseRead or
        // CloseWrite.
        fd = -1;
    }
    int m_fds[2] = {-1, -1};
};

// Feeds input and gathers both outputs at once, so that a full pipe never stalls either side.
void Exchange(TPipe& in, TPipe& out, TPipe& err, const std::string& input, TProcessResult& result)
{
    std::size_t written = 0;
    // With nothing to send, the child gets end of file at once instead of waiting on an open
    // stdin.
    if (input.empty())
        in.CloseWrite();
    // The loop ends only when all three ends are closed. poll ignores entries whose descriptor is
    // negative, so closed ends simply drop out.
    while (in.Write() >= 0 || out.Read() >= 0 || err.Read() >= 0) {
        pollfd fds[3] = {{in.Write(), POLLOUT, 0}, {out.Read(), POLLIN, 0}, {err.Read(), POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            throw EConvertError(std::string("poll: ") + std::strerror(errno));
        }
        if (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) {
            const ssize_t n = ::write(in.Write(), input.data() + written, input.size() - written);
            if (n > 0)
                written += static_cast<std::size_t>(n);
            // An error such as EPIPE, when the child closed its stdin, counts as everything sent:
            // the write end closes and the outputs are still gathered.
            if (n < 0 && errno != EINTR && errno != EAGAIN)
                written = input.size();   // the program stopped reading: its message tells why
            if (written == input.size())
                in.CloseWrite();
        }
        TPipe* readers[2] = {&out, &err};
        std::string* texts[2] = {&result.out, &result.err};
        for (int i = 0; i < 2; ++i) {
            if ((fds[i + 1].revents & (POLLIN | POLLERR | POLLHUP)) == 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(readers[i]->Read(), buffer, sizeof buffer);
            if (n > 0)
                texts[i]->append(buffer, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EINTR)
                readers[i]->CloseRead();
        }
    }
}

TProcessResult RunProcess(const std::vector<std::string>& arguments, const std::string& input)
{
    TPipe in, out, err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets the read end of "in" as stdin and the write ends of "out" and "err" as stdout
    // and stderr.
    posix_spawn_file_actions_adddup2(&actions, in.Read(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out.Write(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.Write(), STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH for argv[0] and returns an error number instead of setting errno,
    // hence strerror(spawned).
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw EConvertError("Cannot run " + arguments[0] + ": " + std::strerror(spawned));
    // Closing the parent's copies of the child's ends lets out and err reach end of file when the
    // child exits.
    in.CloseRead();
    out.CloseWrite();
    err.CloseWrite();

    TProcessResult result;
    // A program that stops reading early must not end this process with SIGPIPE: blocked in this
    // thread, the signal turns into EPIPE, and one left pending is taken before unblocking.
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    const auto restore = [&] {
        const timespec noWait{0, 0};
        // A zero timeout drains any SIGPIPE already pending, so it is not delivered when the old
        // mask comes back.
        while (::sigtimedwait(&pipeSignal, nullptr, &noWait) > 0) {
        }
        ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    };
    try {
        Exchange(in, out, err, input, result);
    } catch (...) {
        restore();
        ::waitpid(pid, nullptr, 0);
        throw;
    }
    restore();
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal reports -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string Message(const TProcessResult& result)
{
    // Prefers stderr and falls back to stdout. For example, err empty and out "  \n" trim to "",
    // which gives "exit code 1" for an exit code of 1.
    const std::string text = Trim(result.err.empty() ? result.out : result.err);
    return text.empty() ? "exit code " + std::to_string(result.exitCode) : text;
}

}  // namespace

std::string CurrentUserName()
{
    if (const passwd* entry = ::getpwuid(::geteuid()))
        return entry->pw_name;
    // A uid with no passwd entry is named by its number, e.g. "1001".
    return std::to_string(::geteuid());
}

bool RunningAsRoot() { return ::geteuid() == 0; }

TCrontab::TCrontab(std::string user, std::vector<std::string> command)
    : m_user(std::move(user)), m_command(std::move(command))
{
}

std::string TCrontab::OwnerName() const { return m_user.empty() ? CurrentUserName() : m_user; }

// For example, user "bob" run by "alice" with action "-l" gives {"crontab", "-u", "bob", "-l"}.
// Your own crontab gets no "-u", so no root is needed for it.
std::vector<std::string> TCrontab::Arguments(const std::string& action) const
{
    std::vector<std::string> arguments = m_command;
    if (!m_user.empty() && m_user != CurrentUserName()) {
        arguments.push_back("-u");
        arguments.push_back(m_user);
    }
    arguments.push_back(action);
    return arguments;
}

std::string TCrontab::Read() const
{
    const TProcessResult result = RunProcess(Arguments("-l"), "");
    if (result.exitCode == 0)
        return result.out;
    if (result.err.find("no crontab for") != std::string::npos)
        return "";
    throw EConvertError("Cannot read the crontab of " + OwnerName() + ": " + Message(result));
}

void TCrontab::Write(const std::string& text) const
{
    const TProcessResult result = RunProcess(Arguments("-"), text);
    if (result.exitCode != 0)
        throw EConvertError("Cannot write the crontab of " + OwnerName() + ": " + Message(result));
}

std::vector<TCronTask> TCronScheduler::Tasks() const { return TCronTable(m_crontab.Read()).Tasks(); }

std::optional<TCronTask> TCronScheduler::Find(const std::string& name) const
{
    return TCronTable(m_crontab.Read()).Find(name);
}

void TCronScheduler::Save(const TCronTask& task) const
{
    // Validation comes before any process runs, so an invalid task never touches the crontab.
    if (const std::string error = TaskFieldError(task); !error.empty())
        throw EConvertError(error);
    TCronTable table(m_crontab.Read());
    table.Put(task);
    m_crontab.Write(table.Text());
}

bool TCronScheduler::Delete(const std::string& name) const
{
    TCronTable table(m_crontab.Read());
    // When nothing was removed the crontab is not rewritten.
    if (!table.Remove(name))
        return false;
    m_crontab.Write(table.Text());
    return true;
}

}  // namespace corvantis
