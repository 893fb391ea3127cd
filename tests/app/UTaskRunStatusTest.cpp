// The status of a scheduled task from the status file its batch script writes: each status word,
// and the times the task list shows.
#include "app/UTaskRunStatus.h"

#include "support/UTempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace corvantis::test {
namespace {

TEST(TaskRunStatus, StatusWordsFromTheStatusFile)
{
    TTempDir dir;
    TCronTask task;
    task.name = "t";
    task.application = dir.File("run.sh");
    // This test process is alive throughout, so a status file holding its pid reads as a task
    // still running.
    const std::string self = std::to_string(::getpid());
    // A process id no process has (above the kernel's largest).
    const std::string gone = "4194305";
    struct Case {
        std::string_view what;
        std::string text;   // "-": no status file
        bool enabled;
        std::string_view status;
    };
    // A live pid with no end line reads as Running even when the task is disabled, so Running
    // takes precedence over Disabled. A dead pid with no end line reads as Terminated. Unreadable
    // text reads as Has not run, the same as a missing file.
    const Case kCases[] = {
        {"no file", "-", true, "Has not run"},
        {"no file, disabled", "-", false, "Disabled"},
        {"ran well", "pid=" + gone + "\nstart=100\nend=160\nexit=0\n", true, "Ready"},
        {"logon failed", "pid=" + gone + "\nstart=100\nend=160\nexit=3\n", true, "Failed (exit code 3)"},
        {"still running", "pid=" + self + "\nstart=100\n", true, "Running"},
        {"running while disabled", "pid=" + self + "\nstart=100\n", false, "Running"},
        {"cut off", "pid=" + gone + "\nstart=100\n", true, "Terminated"},
        {"damaged", "garbage\n", true, "Has not run"},
    };
    // The status file is removed before each case, so a "-" case does not see the file the
    // previous case wrote.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ::unlink(TaskStatusFileName(task).c_str());
        if (c.text != "-")
            std::ofstream(TaskStatusFileName(task), std::ios::binary) << c.text;
        task.enabled = c.enabled;
        EXPECT_EQ(TaskStatusText(task, ReadTaskRunStatus(TaskStatusFileName(task))), c.status);
    }
    // The status file name is the script path with .status appended.
    EXPECT_EQ(TaskStatusFileName(task), dir.File("run.sh.status"));
}

TEST(TaskRunStatus, TimesReadBackAsTheListShowsThem)
{
    TTempDir dir;
    const std::string file = dir.File("x.sh.status");
    // The times are seconds since the epoch, 90 seconds apart; exit=2 is read back as the exit
    // code.
    std::ofstream(file, std::ios::binary) << "pid=1\nstart=1765000000\nend=1765000090\nexit=2\n";
    const TTaskRunStatus status = ReadTaskRunStatus(file);
    EXPECT_TRUE(status.hasRun);
    EXPECT_EQ(status.start, 1765000000);
    EXPECT_EQ(status.end, std::optional<std::time_t>(1765000090));
    EXPECT_EQ(status.exitCode, 2);
    // A missing time reads as Never, and a present one gives the same text as LocalTimeText.
    EXPECT_EQ(TaskTimeText(std::nullopt), "Never");
    EXPECT_EQ(TaskTimeText(status.start), LocalTimeText(status.start));
}

}  // namespace
}  // namespace corvantis::test
