// How the last run of a scheduled task went, from the status file its batch script writes around
// each run, and the task's status word for the task list.
#pragma once

#include "app/UCronTable.h"

#include <ctime>
#include <optional>
#include <string>

namespace corvantis {

struct TTaskRunStatus {
    bool hasRun = false;                  // a status file with a start time exists
    long pid = 0;                         // the script's process
    std::time_t start = 0;
    std::optional<std::time_t> end;       // none while the run goes on, or when it was cut off
    int exitCode = 0;
};

// The status file of a task: its application's status file (only batch scripts write one).
std::string TaskStatusFileName(const TCronTask& task);
TTaskRunStatus ReadTaskRunStatus(const std::string& statusFile);

// "Running", "Disabled", "Has not run", "Ready", "Terminated" (a run whose process has gone without
// recording its end) or "Failed (exit code n)".
std::string TaskStatusText(const TCronTask& task, const TTaskRunStatus& status);

// "Never" for no time, else the local time.
std::string TaskTimeText(std::optional<std::time_t> time);

}  // namespace corvantis
