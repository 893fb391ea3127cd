/*
 * Tests the logging layer. TLogger passes each message to every appender whose threshold admits
 * its level. Memory appenders keep lines and trim by character capacity, file appenders write
 * time-stamped CRLF lines, and named loggers come from a case-insensitive registry.
 */
#include "base/UErrors.h"
#include "base/ULog.h"
#include "base/UMyIniFile.h"
#include "support/UTempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace corvantis::test {
namespace {

using ::testing::HasSubstr;

TEST(Logging, LevelPrefixes)
{
    EXPECT_EQ(LevelPrefix(TLogLevel::Fatal), "[fatal]\t");
    EXPECT_EQ(LevelPrefix(TLogLevel::Error), "[error]\t");
    EXPECT_EQ(LevelPrefix(TLogLevel::Warn), "[warn]\t");
    EXPECT_EQ(LevelPrefix(TLogLevel::Info), "[info]\t");
    EXPECT_EQ(LevelPrefix(TLogLevel::Debug), "[debug]\t");
    // A level value outside the enumeration gets the debug prefix.
    EXPECT_EQ(LevelPrefix(static_cast<TLogLevel>(9)), "[debug]\t");
}

TEST(Logging, ThresholdsDecideWhichAppendersSeeAMessage)
{
    TLogger logger;
    TMemoryLogAppender errorLog;
    // The error threshold makes this appender drop the debug line. The other appender, left at its
    // default, takes both lines.
    errorLog.SetErrorThreshold();
    TMemoryLogAppender debugLog;
    logger.AddAppender(&errorLog);
    logger.AddAppender(&debugLog);

    logger.LogDebug("only debug");
    logger.LogError("both");
    ASSERT_EQ(errorLog.Lines().size(), 1u);
    EXPECT_THAT(errorLog.Lines()[0], HasSubstr("\t[error]\tboth"));
    ASSERT_EQ(debugLog.Lines().size(), 2u);
    EXPECT_THAT(debugLog.Lines()[0], HasSubstr("\t[debug]\tonly debug"));
    // Each line starts with a 23-character time stamp: the date, then the time with milliseconds
    // after a colon.
    EXPECT_TRUE(std::regex_match(debugLog.Lines()[0].substr(0, 23),
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3})")));
}

// The desktop logs on from worker threads while the window thread logs and shows the memory log.
TEST(Logging, LinesFromSeveralThreadsAllArrive)
{
    constexpr int kThreads = 4;
    constexpr int kLinesEach = 500;
    TLogger logger;
    TMemoryLogAppender memory;
    logger.AddAppender(&memory);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&logger, t] {
            for (int i = 0; i < kLinesEach; ++i)
                logger.LogInfo("thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    }
    // Reads the text while the threads are still writing, so reads and appends overlap. The text
    // only grows, so its final size must be at least the largest size seen here.
    std::size_t seen = 0;
    for (int i = 0; i < 50; ++i)
        seen = std::max(seen, memory.Text().size());
    for (std::thread& thread : threads)
        thread.join();
    // Four threads times 500 lines: all 2000 lines must arrive.
    EXPECT_EQ(memory.Lines().size(), static_cast<std::size_t>(kThreads * kLinesEach));
    EXPECT_GE(memory.Text().size(), seen);
}

TEST(Logging, SameAppenderOnTwoLoggersReceivesOncePerLogger)
{
    TLogger first;
    TLogger second;
    TMemoryLogAppender shared;
    first.AddAppender(&shared);
    second.AddAppender(&shared);
    first.LogInfo("a");
    second.LogInfo("b");
    EXPECT_EQ(shared.Lines().size(), 2u);
}

TEST(Logging, RegistryNamesAreCaseInsensitiveAndGlobalFeedsDebugLog)
{
    EXPECT_EQ(&TLog::GetLogger("GLOBAL"), &TLog::GetLogger("Global"));
    EXPECT_EQ(&TLog::GetLogger("cmdline"), &TLog::GetLogger("CmdLine"));
    // cmdline is a separate logger from Global.
    EXPECT_NE(&TLog::GetLogger("cmdline"), &TLog::Global());
    EXPECT_EQ(DebugLog().Capacity(), kDebugLogCapacity);
    DebugLog().Clear();
    LogDebug("reaches the debug log");
    ASSERT_FALSE(DebugLog().Lines().empty());
    EXPECT_THAT(DebugLog().Lines().back(), HasSubstr("[debug]\treaches the debug log"));
}

TEST(Logging, MemoryAppenderTrimsOnlyOnThe1001stAppend)
{
    // The capacity is 1024 characters, yet 1000 lines of about 23 characters each stay untouched,
    // because trimming is checked only on the 1001st append.
    TMemoryLogAppender log(1024);
    const std::string line(20, 'x');
    for (int i = 0; i < 1000; ++i)
        log.Append(line + std::to_string(i));
    ASSERT_EQ(log.Lines().size(), 1000u);   // far beyond 1024 characters, yet untouched

    const std::string before = log.Text();
    log.Append(line + "last");
    const std::string full = before + log.Lines().back() + "\r\n";
    // The trim keeps the last 1018 characters behind six dots, 1024 characters in all.
    EXPECT_EQ(log.Text(), "......" + full.substr(full.size() - 1018));

    // The append right after a trim does not trim again, so the dots stay at the front.
    log.Append("no check right after a trim");
    EXPECT_EQ(log.Text().substr(0, 6), "......");
}

TEST(Logging, MemoryAppenderWithoutCapacityNeverTrims)
{
    // A capacity of 0 turns trimming off, so all 2500 lines stay.
    TMemoryLogAppender log(0);
    for (int i = 0; i < 2500; ++i)
        log.Append("line");
    EXPECT_EQ(log.Lines().size(), 2500u);
}

TEST(Logging, FileAppenderWritesTimeStampedCrLfLines)
{
    TTempDir dir;
    const std::string file = dir.File("run.log");
    TLogger logger;
    TFileLogAppender appender(file);
    appender.SetInfoThreshold();
    logger.AddAppender(&appender);
    logger.LogDebug("skipped");
    logger.LogInfo("Gr\xC3\xBC\xC3\x9F" "e");
    const std::string text = ReadFileBytes(file);
    // The debug line is below the info threshold and absent. The four bytes between Gr and e are
    // written as they were given.
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3}\] \[info\]\tGr....e\r\n)")))
        << text;
}

TEST(Logging, EmptyFileNameIsSilentAndMissingFolderFails)
{
    TLogger logger;
    // An empty file name logs nowhere without error. A file in a missing folder makes logging
    // throw EInOutError.
    TFileLogAppender silent("");
    logger.AddAppender(&silent);
    EXPECT_NO_THROW(logger.LogError("nowhere"));

    TTempDir dir;
    TFileLogAppender missing(dir.File("no/such/folder/x.log"));
    TLogger failing;
    failing.AddAppender(&missing);
    EXPECT_THROW(failing.LogError("fails"), EInOutError);
}

}  // namespace
}  // namespace corvantis::test
