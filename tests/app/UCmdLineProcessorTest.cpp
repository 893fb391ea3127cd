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
                             "3  logon or the parameters failed"})
        EXPECT_THAT(usage, HasSubstr(text));
}

}  // namespace
}  // namespace corvantis::test
