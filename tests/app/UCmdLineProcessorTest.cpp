// name=value arguments of the headless run, and its usage text.
#include "app/UCmdLineProcessor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvantis::test {
namespace {

using ::testing::HasSubstr;

TEST(CmdLineParams, NamesAnyCaseFirstOccurrenceTrimmedValues)
{
    // The shell removed the quotes around "my secret word"; the blanks inside stay.
    const TCmdLineParams params({"SESSION=/tmp/a b.uld", "LOGFILE= /tmp/run.log\r", "password=my secret word",
                                 "Password=second", "noequals", "mysql_port=3307", "=empty name"});
    EXPECT_EQ(params.Value("session"), "/tmp/a b.uld");
    EXPECT_EQ(params.Value("logfile"), "/tmp/run.log");
    EXPECT_EQ(params.Value("password"), "my secret word");
    EXPECT_EQ(params.Value("noequals"), "");
    EXPECT_FALSE(params.Has("noequals"));
    EXPECT_TRUE(params.Has("MYSQL_PORT"));
    EXPECT_FALSE(params.NamesLogonServer());
    EXPECT_TRUE(TCmdLineParams({"Postgres_Server=h"}).NamesLogonServer());
    EXPECT_TRUE(TCmdLineParams({"DATABASE=d"}).NamesLogonServer());
    EXPECT_FALSE(TCmdLineParams({"session=server.uld"}).NamesLogonServer());
}

TEST(CmdLineParams, UsageNamesEveryParameterAndTheExitCodes)
{
    const std::string usage = UsageText();
    for (const char* text : {"logfile=", "session=", "workspace=", "source_sql=", "dest_sql=", "sql=",
                             "postgres_password=", "mysql_unicode=", "0  everything ran",
                             "1  an item was only partly converted", "2  an item failed",
                             "3  logon or the parameters failed", "CORVANTIS_POSTGRES_PASSWORD",
                             "CORVANTIS_MYSQL_PASSWORD", "SIGTERM", "parallel=N", "streams=K"})
        EXPECT_THAT(usage, HasSubstr(text));
}

// A misspelt name would leave a scheduled run doing nothing every night: it is refused, with the
// name meant.
TEST(CmdLineParams, UnknownNamesAreRefusedWithTheClosestKnownName)
{
    struct Case { std::vector<std::string> arguments; std::string expected; };
    const Case cases[] = {
        {{"session=a.uld", "LOGFILE=x", "Mysql_Password=p", "port=1", "Parallel=2", "STREAMS=2"}, ""},
        {{"sesion=orders.uld"}, "unknown parameter \"sesion\" (did you mean \"session\"?)"},
        {{"session=a.uld", "postgress_server=h"}, "unknown parameter \"postgress_server\" (did you mean \"postgres_server\"?)"},
        {{"logfil=x"}, "unknown parameter \"logfil\" (did you mean \"logfile\"?)"},
        {{"orders.uld"}, "argument \"orders.uld\" is not a name=value parameter (see corvantis --help)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TCmdLineParams(c.arguments).UnknownParameterText(), c.expected) << c.arguments.front();
}

// parallel= and streams= take a number the run can use; anything else stops the run before the
// logon, as a misspelt name does.
TEST(CmdLineParams, ParallelAndStreamsTakeANumberFromOneToSixteen)
{
    struct Case { std::string argument, summary; };
    const Case cases[] = {
        {"parallel=0", "parallel=0: give a number from 1 to 16."},
        {"parallel=17", "parallel=17: give a number from 1 to 16."},
        {"streams=two", "streams=two: give a number from 1 to 16."},
        {"streams=2x", "streams=2x: give a number from 1 to 16."},
        {"parallel=-1", "parallel=-1: give a number from 1 to 16."},
    };
    for (const auto& c : cases) {
        TDBConvertCmdLineProcessor processor({"session=/nonexistent/a.uld", c.argument}, nullptr, nullptr, nullptr);
        EXPECT_EQ(processor.Run(), TRunResult::LogonFailed) << c.argument;
        EXPECT_EQ(processor.Summary(), c.summary);
    }
}

}  // namespace
}  // namespace corvantis::test
