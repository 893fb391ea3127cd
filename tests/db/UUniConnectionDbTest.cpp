// Connections of the data-access layer against the real servers: logon, errors, escaping, transactions.
#include "db/UUniQuery.h"
#include "db/UUniTestFixture.h"

#include <gmock/gmock.h>

namespace corvantis::test {
namespace {

using ::testing::StartsWith;

// Runs the data-access layer's TUniConnection against real PostgreSQL and MySQL-protocol servers
// through the pg and my connections of TUniDbFixture, which are already connected when each test
// starts. The tests cover logon and version reporting, server error text passed through unchanged,
// and refused provider names. They also cover one statement per ExecSQL call, affected-row counts,
// string quoting, transactions, session options kept across a reconnect and case-insensitive
// provider options.
class UniConnection : public TUniDbFixture {};

TEST_F(UniConnection, ConnectsToBothServersAndReportsVersion)
{
    EXPECT_TRUE(pg->Connected());
    EXPECT_TRUE(my->Connected());
    // These prefixes tie the suite to a PostgreSQL 15 server and a MySQL-protocol server reporting
    // 10.11.
    EXPECT_THAT(pg->ServerVersion(), StartsWith("15."));
    EXPECT_THAT(my->ServerVersion(), StartsWith("10.11"));
    pg->Disconnect();
    EXPECT_FALSE(pg->Connected());
    // Once disconnected, the version is reported as empty rather than as the last known value.
    EXPECT_EQ(pg->ServerVersion(), "");
}

TEST_F(UniConnection, WrongPasswordRaisesTheServersMessage)
{
    const auto pgServer = *PostgresServer();
    auto badPg = NewUniConnection("PostgreSQL", pgServer, pgServer.database);
    // Only the password differs from the working settings, so the failure is the server's
    // authentication error.
    badPg->SetPassword("wrong");
    try {
        badPg->Connect();
        FAIL() << "connected with a wrong password";
    } catch (const EUniError& error) {
        // libpq's message is kept word for word, including the host, the port and the two spaces
        // after FATAL:.
        EXPECT_STREQ(error.what(), ("connection to server at \"" + pgServer.host + "\", port " +
                                    std::to_string(pgServer.port) + " failed: FATAL:  password authentication failed "
                                    "for user \"" + pgServer.user + "\"").c_str());
    }
    const auto myServer = *MysqlServer();
    auto badMy = NewUniConnection("MySQL", myServer, myServer.database);
    badMy->SetPassword("wrong");
    try {
        badMy->Connect();
        FAIL() << "connected with a wrong password";
    } catch (const EUniError& error) {
        // For MySQL the numeric server error is kept in Code next to the text.
        EXPECT_EQ(error.Code(), 1045u);
        EXPECT_STREQ(error.what(), ("Access denied for user '" + myServer.user + "'@'localhost' (using password: YES)").c_str());
    }
    // A failed Connect leaves both connections closed.
    EXPECT_FALSE(badPg->Connected());
    EXPECT_FALSE(badMy->Connected());
}

TEST_F(UniConnection, UnknownProviderIsAnError)
{
    TUniConnection none;
    // The inner handler checks the message and rethrows, so EXPECT_THROW still sees the exception
    // type.
    EXPECT_THROW({
        try { none.Connect(); } catch (const EDatabaseError& e) { EXPECT_STREQ(e.what(), "Provider name is not set"); throw; }
    }, EDatabaseError);
    TUniConnection odd("Oracle");
    EXPECT_THROW({
        try { odd.Connect(); } catch (const EDatabaseError& e) { EXPECT_STREQ(e.what(), "Unknown provider name: Oracle"); throw; }
    }, EDatabaseError);
}

TEST_F(UniConnection, StatementErrorsCarryTheServersMessage)
{
    try {
        pg->ExecSQL("select * from no_such_table");
        FAIL();
    } catch (const EUniError& error) {
        EXPECT_STREQ(error.what(), "relation \"no_such_table\" does not exist");
        // PostgreSQL errors carry the SQLSTATE, while the MySQL error below is checked by numeric
        // code instead.
        EXPECT_EQ(error.SqlState(), "42P01");
    }
    try {
        my->ExecSQL("select * from no_such_table");
        FAIL();
    } catch (const EUniError& error) {
        // MySQL qualifies the table with the fixture's schema, so the expected text is built from
        // Schema().
        EXPECT_STREQ(error.what(), ("Table '" + Schema() + ".no_such_table' doesn't exist").c_str());
        EXPECT_EQ(error.Code(), 1146u);
    }
}

TEST_F(UniConnection, SeveralStatementsInOneCallAreRefused)
{
    pg->ExecSQL("create table t (a int)");
    my->ExecSQL("create table t (a int)");
    EXPECT_THROW(pg->ExecSQL("insert into t values (1); insert into t values (2)"), EUniError);
    EXPECT_THROW(my->ExecSQL("insert into t values (1); insert into t values (2)"), EUniError);
    // ExecSQL on a select counts the returned rows, so 0 proves that neither insert of the refused
    // batch ran.
    EXPECT_EQ(pg->ExecSQL("select * from t"), 0);
    EXPECT_EQ(my->ExecSQL("select * from t"), 0);
}

TEST_F(UniConnection, ExecSqlCountsAffectedRows)
{
    for (auto* c : {pg.get(), my.get()}) {
        SCOPED_TRACE(c->ProviderName());
        c->ExecSQL("create table t (a int)");
        EXPECT_EQ(c->ExecSQL("insert into t values (1), (2), (3)"), 3);
        // Only the rows holding 2 and 3 match a > 1, which gives 2.
        EXPECT_EQ(c->ExecSQL("update t set a = a + 1 where a > 1"), 2);
        EXPECT_EQ(c->ExecSQL("delete from t"), 3);
    }
}

TEST_F(UniConnection, EscapedStringsRoundTrip)
{
    // The text holds a single quote, a backslash, double quotes, a semicolon, a comment marker and
    // non-ASCII bytes, each able to break a naively built literal.
    const std::string nasty = "O'Brien \\ \"quoted\" ; -- not a comment \xC3\xA9";
    for (auto* c : {pg.get(), my.get()}) {
        SCOPED_TRACE(c->ProviderName());
        TUniQuery query(c);
        query.SetParamCheck(false);
        // The quoted literal is spliced into the SQL text, so the round trip depends on
        // QuoteString alone.
        query.SetSQL("select " + c->QuoteString(nasty) + " as v");
        query.Open();
        EXPECT_EQ(query.FieldByName("v").AsString(), nasty);
    }
}

TEST_F(UniConnection, TransactionsCommitAndRollBack)
{
    for (auto* c : {pg.get(), my.get()}) {
        SCOPED_TRACE(c->ProviderName());
        c->ExecSQL("create table t (a int)");
        EXPECT_FALSE(c->InTransaction());
        c->StartTransaction();
        EXPECT_TRUE(c->InTransaction());
        c->ExecSQL("insert into t values (1)");
        // Rollback discards row 1 and ends the transaction.
        c->Rollback();
        EXPECT_FALSE(c->InTransaction());
        c->StartTransaction(TIsolationLevel::RepeatableRead);
        c->ExecSQL("insert into t values (2)");
        c->Commit();
        TUniQuery query(c);
        query.SetSQL("select a from t");
        query.Open();
        // Only the committed row 2 remains.
        ASSERT_EQ(query.RecordCount(), 1);
        EXPECT_EQ(query.Field(0).AsString(), "2");
    }
}

TEST_F(UniConnection, SessionOptionsSurviveReconnect)
{
    my->SetSessionOption("sql_mode", "STRICT_ALL_TABLES");
    my->ExecSQL("create table t (a tinyint)");
    // Under strict mode 1000 does not fit a tinyint, so the insert fails instead of being stored
    // with a warning.
    EXPECT_THROW(my->ExecSQL("insert into t values (1000)"), EUniError);
    // Connect on an open connection reconnects, and the second insert shows the option was applied
    // again to the new session.
    my->Connect();
    EXPECT_THROW(my->ExecSQL("insert into t values (1000)"), EUniError);
    // An option name that carries extra SQL is refused with EDatabaseError.
    EXPECT_THROW(my->SetSessionOption("sql_mode = '', autocommit", "0"), EDatabaseError);
}

TEST_F(UniConnection, ProviderOptionsAreKeptByName)
{
    TUniConnection c("MySQL");
    c.SpecificOptions().SetValue("UseUnicode", "True");
    EXPECT_TRUE(c.SpecificOptions().AsBool("useunicode", false));
    // Option names match without regard to case: the entry keeps its first spelling and takes the
    // new value.
    c.SpecificOptions().SetValue("USEUNICODE", "False");
    EXPECT_FALSE(c.SpecificOptions().AsBool("UseUnicode", true));
    EXPECT_EQ(c.SpecificOptions().Text(), std::vector<std::string>{"UseUnicode=False"});
    // A missing option returns the given default.
    EXPECT_TRUE(c.SpecificOptions().AsBool("Missing", true));
    EXPECT_TRUE(c.IsMySQL());
    EXPECT_EQ(ProviderKindFromName("postgresql"), TProviderKind::PostgreSQL);
}

}  // namespace
}  // namespace corvantis::test
