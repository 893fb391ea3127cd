// Scheduled tasks in a real crontab (the test account's, through the crontab command): each trigger
// kind created, listed, replaced and deleted, compared by the crontab's text; the lines that are not
// ours survive every change byte for byte.
#include "app/UCrontab.h"

#include "base/UErrors.h"
#include "support/UCronTestUser.h"

#include <gtest/gtest.h>

#include <string>

namespace corvantis::test {
namespace {

// Foreign lines with an escaped percent and trailing blanks, compared byte for byte after each
// change.
constexpr const char* kForeign = "# the owner's own lines\nMAILTO=\"\"\n17 3 * * 0   /usr/local/bin/rotate --keep=5 \\% x  \n";

// Every trigger field is set whatever the kind, so the loop changes only the kind. The quote and $
// in the name test shell quoting in a real crontab.
TCronTask Task(TTriggerKind kind)
{
    TCronTask task;
    task.name = "Orders 'nightly' $run";
    task.application = "/jobs/my orders.sh";
    task.creator = "tester";
    task.trigger.kind = kind;
    task.trigger.date = {2026, 12, 13};
    task.trigger.hour = 1;
    task.trigger.minute = 15;
    task.trigger.interval = 2;
    task.trigger.weekdays = 2 | 32;
    task.trigger.months = 4095;
    task.trigger.monthDays = 1;
    return task;
}

TEST(Crontab, EveryTriggerKindIsCreatedReplacedAndDeleted)
{
    CORVANTIS_REQUIRE_CRONTAB();
    const TCrontab crontab = *TestCrontab();
    TCrontabGuard guard(crontab);
    // The test account's crontab is expected empty at the start.
    EXPECT_EQ(crontab.Read(), "");
    crontab.Write(kForeign);
    const TCronScheduler scheduler(crontab);

    for (const TTriggerKind kind : {TTriggerKind::Once, TTriggerKind::Daily, TTriggerKind::Weekly,
                                    TTriggerKind::Monthly, TTriggerKind::AtStartup}) {
        // The kind's number tells which round failed.
        SCOPED_TRACE(static_cast<int>(kind));
        TCronTask task = Task(kind);
        scheduler.Save(task);
        // The expected layout is the foreign text, then the task's marker line and cron line, each
        // ending in a line end.
        EXPECT_EQ(crontab.Read(), std::string(kForeign) + MarkerLine(task) + "\n" + CronLine(task) + "\n");
        ASSERT_EQ(scheduler.Tasks().size(), 1u);
        EXPECT_EQ(scheduler.Tasks()[0], task);

        task.trigger.hour = 22;
        task.enabled = false;
        // Saving under the same name replaces the pair rather than adding one, also for a disabled
        // task.
        scheduler.Save(task);
        EXPECT_EQ(crontab.Read(), std::string(kForeign) + MarkerLine(task) + "\n" + CronLine(task) + "\n");
        // Find matches the name ignoring case.
        EXPECT_EQ(scheduler.Find("orders 'NIGHTLY' $run")->trigger.hour, 22);

        // Delete tells whether the task was there, and afterwards only the foreign text is left.
        EXPECT_TRUE(scheduler.Delete(task.name));
        EXPECT_FALSE(scheduler.Delete(task.name));
        EXPECT_EQ(crontab.Read(), kForeign);
    }
}

// A line another program adds between two changes stays where it was put.
TEST(Crontab, LinesAddedInBetweenAreKept)
{
    CORVANTIS_REQUIRE_CRONTAB();
    const TCrontab crontab = *TestCrontab();
    TCrontabGuard guard(crontab);
    const TCronScheduler scheduler(crontab);
    TCronTask first = Task(TTriggerKind::Daily);
    scheduler.Save(first);
    // This is written straight to the crontab, as another program would, between the two saves.
    crontab.Write(crontab.Read() + "@hourly /bin/true\n");
    TCronTask second = Task(TTriggerKind::AtStartup);
    second.name = "second";
    scheduler.Save(second);
    // The second task goes after the added line, so each save works on the crontab's current text.
    EXPECT_EQ(crontab.Read(), MarkerLine(first) + "\n" + CronLine(first) + "\n@hourly /bin/true\n" +
                                  MarkerLine(second) + "\n" + CronLine(second) + "\n");
}

TEST(Crontab, RefusalsCarryTheReason)
{
    CORVANTIS_REQUIRE_CRONTAB();
    const TCrontab crontab = *TestCrontab();
    TCrontabGuard guard(crontab);
    crontab.Write(kForeign);
    try {
        // crontab refuses the bad line, the error names the user, and the old text stays.
        crontab.Write("this is no crontab line\n");
        FAIL() << "crontab took a bad line";
    } catch (const EConvertError& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot write the crontab of " + crontab.User() + ": "), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(crontab.Read(), kForeign);

    TCronTask task = Task(TTriggerKind::Weekly);
    // A weekly task with no weekday is refused, and nothing is written.
    task.trigger.weekdays = 0;
    EXPECT_THROW(TCronScheduler(crontab).Save(task), EConvertError);
    EXPECT_EQ(crontab.Read(), kForeign);
}

}  // namespace
}  // namespace corvantis::test
