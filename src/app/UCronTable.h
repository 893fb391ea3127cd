// Scheduled tasks kept in a crontab: each task is a marker comment line that holds its settings,
// followed by its crontab line. Every other line of the crontab is kept byte for byte.
#pragma once

#include "app/UTaskTrigger.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvantis {

struct TCronTask {
    std::string name;
    std::string application;     // a script (run with /bin/sh) or a program
    std::string parameters;      // as typed: words split like a shell's, each quoted again
    std::string workingFolder;   // "" : the crontab owner's home folder
    std::string comment;
    std::string creator;
    bool nameArgument = true;    // the task name is the last argument (tasks of batch files)
    bool enabled = true;
    TTaskTrigger trigger;
    bool operator==(const TCronTask&) const = default;
};

// The words of a parameter text: blanks separate, '…' and "…" quote, a backslash escapes.
std::vector<std::string> SplitParameters(std::string_view text);

// The message for a task name or path the crontab cannot hold ("" when it can): empty, or holding
// a control character (a line break would start a crontab line of its own).
std::string TaskNameError(std::string_view name);
// What the task runs: an application, no control characters in any field.
std::string TaskCommandError(const TCronTask& task);
// Name, command and trigger.
std::string TaskFieldError(const TCronTask& task);

// The command a run executes, every argument quoted for the shell:
// [cd 'DIR' && ] [/bin/sh ]'APP' 'PARAM'… ['NAME'].
std::string TaskCommand(const TCronTask& task);
// The crontab line: schedule, guard, command, "%" escaped for cron; a disabled task's line is
// commented out.
std::string CronLine(const TCronTask& task);
std::string MarkerLine(const TCronTask& task);

class TCronTable {
public:
    explicit TCronTable(std::string_view text);

    std::string Text() const;
    std::vector<TCronTask> Tasks() const;
    // Task names compare case-insensitively.
    std::optional<TCronTask> Find(std::string_view name) const;
    // Replaces the task of the same name where it stands, or adds it at the end.
    void Put(const TCronTask& task);
    bool Remove(std::string_view name);

private:
    struct TEntry {
        std::string text;                 // the entry's lines with their line ends, as read
        std::optional<TCronTask> task;    // none for a line that is not ours
    };
    std::vector<TEntry> m_entries;
};

}  // namespace corvantis
