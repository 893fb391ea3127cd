/*
 * Reads a task's last-run record from the key=value status file its batch script writes, and turns
 * that record plus the task's enabled flag into the word the task list shows. ReadTaskRunStatus
 * fills a TTaskRunStatus, and TaskStatusText then judges it. To tell a live run from one that
 * ended without writing its end, TaskStatusText probes the recorded process.
 */
#include "app/UTaskRunStatus.h"

#include "app/UBatchOptions.h"
#include "base/UStrUtils.h"

#include <cerrno>
#include <fstream>
#include <signal.h>
#include <sstream>

namespace corvantis {

namespace {

// Signal 0 sends nothing and only checks that the process can be found; a pid of 0 or below counts
// as gone.
bool ProcessAlive(long pid)
{
    // EPERM: the process exists but belongs to someone else (a task of another user's crontab).
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

}  // namespace

std::string TaskStatusFileName(const TCronTask& task) { return BatchStatusFileName(task.application); }

TTaskRunStatus ReadTaskRunStatus(const std::string& statusFile)
{
    TTaskRunStatus status;
    std::ifstream in(statusFile, std::ios::binary);
    // A missing or unreadable file yields the default record, so the task reads as never run.
    if (!in)
        return status;
    std::stringstream text;
    text << in.rdbuf();
    for (const std::string& line : SplitLines(text.str())) {
        const std::size_t eq = line.find('=');
        long long value = 0;
        // Lines without '=' or with a non-numeric value are skipped, unknown keys are ignored, and
        // a repeated key keeps its last value.
        if (eq == std::string::npos || !TryParseInt(line.substr(eq + 1), value))
            continue;
        const std::string key = line.substr(0, eq);
        if (key == "pid")
            status.pid = static_cast<long>(value);
        else if (key == "start") {
            status.start = static_cast<std::time_t>(value);
            // Only a start line marks a run, so a file holding just pid or exit still reads as not
            // run.
            status.hasRun = true;
        } else if (key == "end")
            status.end = static_cast<std::time_t>(value);
        else if (key == "exit")
            status.exitCode = static_cast<int>(value);
    }
    return status;
}

std::string TaskStatusText(const TCronTask& task, const TTaskRunStatus& status)
{
    // A live run is reported ahead of everything else, so a task disabled while it runs still
    // shows Running.
    if (status.hasRun && !status.end && ProcessAlive(status.pid))
        return "Running";
    if (!task.enabled)
        return "Disabled";
    if (!status.hasRun)
        return "Has not run";
    if (!status.end)
        return "Terminated";
    if (status.exitCode != 0)
        return "Failed (exit code " + std::to_string(status.exitCode) + ")";
    return "Ready";
}

std::string TaskTimeText(std::optional<std::time_t> time) { return time ? LocalTimeText(*time) : "Never"; }

}  // namespace corvantis
