// The tasks of a crontab text: marker and line of each task, awkward names and paths quoted for the
// shell and escaped for cron, and every line that is not ours kept byte for byte.
#include "app/UCronTable.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace corvantis::test {
namespace {

// Awkward foreign lines: a CRLF ending, an environment line, a blank line, trailing blanks, a
// marker-like line with no key values and an escaped percent. None of them may become a task or
// change.
constexpr std::string_view kForeign =
    "# m h  dom mon dow   command\r\n"
    "MAILTO=\"\"\n"
    "\n"
    "*/5 * * * * /usr/bin/backup --quiet 2>&1 | logger   \n"
    "# corvantis-task broken marker without key values\n"
    "@daily echo 100\\% done\n";

// The path's quote, $ word and percent test single-quote escaping, a literal $HOME and cron's
// percent escape.
TCronTask Task(std::string name)
{
    TCronTask task;
    task.name = std::move(name);
    task.application = "/jobs/it's $HOME/daily 100%.sh";
    task.creator = "alice";
    task.comment = "copies orders";
    task.trigger.kind = TTriggerKind::Daily;
    task.trigger.date = {2026, 12, 13};
    task.trigger.hour = 2;
    task.trigger.minute = 5;
    return task;
}

TEST(CronTable, TaskLineQuotesAndEscapes)
{
    TCronTask task = Task("Nightly \"orders\" 50%");
    task.parameters = "-x 'a b' \"c\\\"d\" e\\ f";
    task.workingFolder = "/srv/my jobs";
    // Daily at 2:05 gives "5 2 * * *", and the start date becomes a date test against 20261213
    // with its percents escaped. Each parameter word is quoted alone, so 'a b' stays one word and
    // c\"d becomes c"d, and the name goes last.
    EXPECT_EQ(CronLine(task),
              "5 2 * * * [ $(date +\\%Y\\%m\\%d) -ge 20261213 ] && cd '/srv/my jobs' && "
              "/bin/sh '/jobs/it'\\''s $HOME/daily 100\\%.sh' '-x' 'a b' 'c\"d' 'e f' 'Nightly \"orders\" 50\\%'");
    task.enabled = false;
    task.nameArgument = false;
    task.application = "/usr/bin/corvantis";
    task.workingFolder.clear();
    task.parameters = "session=/a.uld";
    task.trigger.kind = TTriggerKind::AtStartup;
    // A disabled task is commented out behind "(disabled)" and at startup uses @reboot. With no
    // folder the cd is dropped, and with no name argument the name is left off.
    EXPECT_EQ(CronLine(task), "# (disabled) @reboot '/usr/bin/corvantis' 'session=/a.uld'");
}

TEST(CronTable, NamesWithControlCharactersAreRefused)
{
    EXPECT_EQ(TaskNameError(""), "Please enter the task name.");
    // Control characters could break the one-line cron entry, so names, and through TaskFieldError
    // the other fields, refuse them.
    EXPECT_EQ(TaskNameError("a\nb"), "The task name may not hold control characters.");
    TCronTask task = Task("ok");
    task.parameters = "a\rb";
    EXPECT_EQ(TaskFieldError(task), "The parameters may not hold control characters.");
}

// Adding, replacing and removing tasks leaves the foreign lines as they were, and a task reads
// back equal to what was put.
TEST(CronTable, ForeignLinesSurviveEveryChange)
{
    TCronTable table(kForeign);
    EXPECT_EQ(table.Text(), kForeign);
    EXPECT_TRUE(table.Tasks().empty());

    TCronTask first = Task("First task");
    TCronTask second = Task("second");
    second.trigger.kind = TTriggerKind::Weekly;
    second.trigger.weekdays = 2;
    table.Put(first);
    table.Put(second);
    const std::string added = table.Text();
    // New tasks go after the foreign text, which stays their exact prefix.
    EXPECT_EQ(added.substr(0, kForeign.size()), kForeign);

    TCronTable read(added);
    ASSERT_EQ(read.Tasks().size(), 2u);
    EXPECT_EQ(read.Tasks()[0], first);
    EXPECT_EQ(read.Tasks()[1], second);
    EXPECT_EQ(read.Text(), added);

    first.trigger.hour = 23;
    read.Put(first);   // replaced where it stands
    ASSERT_EQ(read.Tasks().size(), 2u);
    EXPECT_EQ(read.Tasks()[0].trigger.hour, 23);
    // Find and Remove ignore case, and a second Remove of the same name returns false.
    EXPECT_EQ(read.Find("FIRST TASK")->trigger.hour, 23);

    EXPECT_TRUE(read.Remove("first task"));
    EXPECT_TRUE(read.Remove("second"));
    EXPECT_FALSE(read.Remove("second"));
    EXPECT_EQ(read.Text(), kForeign);
}

TEST(CronTable, LastForeignLineGetsItsLineEndOnlyWhenATaskFollows)
{
    TCronTable table("@hourly true");
    EXPECT_EQ(table.Text(), "@hourly true");
    // The 13 characters are the 12 of the line plus the line end added before the task.
    table.Put(Task("t"));
    EXPECT_EQ(table.Text().substr(0, 13), "@hourly true\n");
}

TEST(CronTable, MarkerValuesWithBlanksAndPercentRoundTrip)
{
    // Double blanks and %20 in the name, and a percent in the comment, must come back unchanged
    // through the marker line.
    TCronTask task = Task("a  b%20c");
    task.comment = "100% = all";
    task.workingFolder = "/x y";
    TCronTable table("");
    table.Put(task);
    EXPECT_EQ(TCronTable(table.Text()).Tasks().at(0), task);
}

TEST(CronTable, SplitParametersLikeAShell)
{
    // Quotes join text within one word, so x='1 2'y gives one word. '' is one empty word, and a
    // backslash escapes a blank or a quote.
    const std::pair<std::string_view, std::vector<std::string>> kCases[] = {
        {"", {}},
        {"  a   b ", {"a", "b"}},
        {"'a b' \"c d\"", {"a b", "c d"}},
        {"x='1 2'y", {"x=1 2y"}},
        {"''", {""}},
        {"a\\ b \"q\\\"\"", {"a b", "q\""}},
    };
    for (const auto& [text, words] : kCases)
        EXPECT_EQ(SplitParameters(text), words) << text;
}

}  // namespace
}  // namespace corvantis::test
