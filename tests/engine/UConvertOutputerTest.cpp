// The log outputer's lines and the progress arithmetic.
#include "engine/UConvertOutputer.h"

#include "base/UMyIniFile.h"
#include "base/UStrUtils.h"
#include "support/UTempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvantis::test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

TEST(ProgressMonitor, UpdateStepAndTotalText)
{
    // The step is at least 1 and at most 100, with 250 records giving 3 and 10001 giving 100.
    const std::pair<std::int64_t, std::int64_t> steps[] = {{0, 1},   {50, 1},      {99, 1},         {100, 1},
                                                           {250, 3}, {10000, 100}, {10001, 100}, {1000000, 100}};
    for (const auto& [total, step] : steps)
        EXPECT_EQ(TProgressMonitor::UpdateStepFor(total), step) << total;

    TProgressMonitor monitor;
    monitor.SetUpdateStep(TProgressMonitor::UpdateStepFor(250));
    // With step 3, record 4 brings no update and record 6 does.
    EXPECT_FALSE(monitor.IsUpdateDue(4));
    EXPECT_TRUE(monitor.IsUpdateDue(6));
    // A negative total means unknown: the total shows as "> count" and the percent is empty. With
    // a total of 200, record 50 shows as 25 %.
    monitor.SetTotal(-1);
    EXPECT_EQ(monitor.TotalText(42), "> 42");
    EXPECT_EQ(monitor.PercentText(42), "");
    EXPECT_THAT(monitor.StatusText(42, 0), testing::StartsWith("42 records / > 42 records    Elapsed: "));
    monitor.SetTotal(200);
    EXPECT_EQ(monitor.TotalText(42), "200");
    EXPECT_EQ(monitor.PercentText(50), "25 %");
}

TEST(LogConvertOutputer, EndLineCountsFailedRows)
{
    TTempDir dir;
    const std::string log = dir.File("run.log");
    TLogConvertOutputer outputer(log);
    TConvertStatus status;
    // Bind makes the status write through this outputer, so Start and End produce the log lines.
    outputer.Bind(status);
    status.Start();
    status.Total = 10;
    status.Converted = 8;
    status.ErrorCount = 2;
    status.SourceText = "shop.orders";
    status.TargetText = "shopdb.orders";
    status.End();
    const auto lines = SplitLines(ReadFileBytes(log));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_THAT(lines[0], EndsWith("] shop.orders"));
    EXPECT_THAT(lines[1], EndsWith("] shopdb.orders"));
    // With texts and errors, End writes the source line, the target line, then the count and
    // elapsed time with the failed rows appended.
    EXPECT_THAT(lines[2], MatchesRegex(R"(\[.*\] 8 records    Elapsed: .*\.  2 rows can not convert\.)"));

    // Without errors and without texts: one line and nothing appended.
    TConvertStatus clean;
    outputer.Bind(clean);
    clean.Start();
    clean.Converted = 10;
    clean.End();
    const auto all = SplitLines(ReadFileBytes(log));
    ASSERT_GE(all.size(), 4u);
    EXPECT_THAT(all[3], MatchesRegex(R"(\[.*\] 10 records    Elapsed: [^.]*)"));
}

TEST(LogConvertOutputer, UnwritableLogIsReportedOnceAndTheRunGoesOn)
{
    TTempDir dir;
    // A folder cannot be appended to.
    TLogConvertOutputer outputer(dir.Path());
    TConvertStatus status;
    outputer.Bind(status);
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW({
        outputer.OutputLine("one");
        status.ErrorText = "two";
        status.RaiseError();
        status.Start();
        status.End();
    });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, HasSubstr("cannot write the log file"));
    // The first find and the last find being equal proves the warning appears once, though the
    // failed line, error, start and end each try to write.
    EXPECT_EQ(err.find("cannot write the log file"), err.rfind("cannot write the log file"));
}

}  // namespace
}  // namespace corvantis::test
