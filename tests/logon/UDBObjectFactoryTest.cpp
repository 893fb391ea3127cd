// Class-level creation of the per-database objects, and the masking of logged script text.
#include "logon/UDBObjectFactory.h"

#include "base/UErrors.h"
#include "base/UStrUtils.h"
#include "db/UDBLogonOption.h"
#include "db/UUniConnection.h"
#include "db/UUniSqlExecutor.h"
#include "dialect/UDBDictionary.h"
#include "dialect/UDBHelper.h"
#include "logon/UDBLogon.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvantis {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Registered under a logon-option name although it is no logon option.
class TFakeDBLogonOption : public TObject {};
// Registers a plain TObject subclass under a logon-option class name, so a lookup for "Fake" finds
// a class but the cast to TDBLogonOption fails.
CORVANTIS_REGISTER_CLASS(UFakeDBLogonOption, TFakeDBLogonOption);

TEST(DBObjectFactory, CreatesConnectionsForTypeAndProviderNames)
{
    // Covers both the short type names and the provider names, each in two spellings. The expected
    // provider is MySQL when ContainsText finds "my" in the name and PostgreSQL otherwise.
    for (const std::string name : {"Mysql", "MySQL", "Postgres", "PostgreSQL"}) {
        SCOPED_TRACE(name);
        const auto connection = TDBObjectFactory::CreateConnection(name);
        EXPECT_EQ(connection->ProviderName(), ContainsText(name, "my") ? "MySQL" : "PostgreSQL");
        // A freshly created connection has no login prompt and is not connected yet.
        EXPECT_FALSE(connection->LoginPrompt());
        EXPECT_FALSE(connection->Connected());
    }
}

TEST(DBObjectFactory, CreatesByQualifiedNameAndChecksTheBaseClass)
{
    // CreateDBHelper accepts either the provider name or the short type name and builds the helper
    // class for that database.
    EXPECT_EQ(TDBObjectFactory::CreateDBHelper("PostgreSQL")->ClassName(), "TPostgresDBHelper");
    EXPECT_EQ(TDBObjectFactory::CreateDBHelper("Mysql")->ClassName(), "TMysqlDBHelper");

    // The error text shows the lookup key built as "U<Type><Role>.T<Type><Role>". For an SQLite
    // connection the dictionary key is USqliteDBDictionary.TSqliteDBDictionary, and no class is
    // registered under it.
    TUniConnection sqlite("SQLite");
    EXPECT_THAT([&] { TDBObjectFactory::CreateDictionary(sqlite); },
                ThrowsMessage<EConvertError>(StrEq("Can not find class type: USqliteDBDictionary.TSqliteDBDictionary")));
    EXPECT_THAT([] { TDBObjectFactory::CreateTableCreator("Oracle"); },
                ThrowsMessage<EConvertError>(StrEq("Can not find class type: UOracleTableCreator.TOracleTableCreator")));
    EXPECT_THAT([] { TDBObjectFactory::CreateLogonForm("Access"); },
                ThrowsMessage<EConvertError>(StrEq("Can not find class type: UAccessLogonForm.TAccessLogonForm")));
    // Here the class lookup succeeds through the registration above. The cast then fails, and the
    // message names the real type.
    EXPECT_THAT([] { TDBObjectFactory::CreateLogonOption("Fake"); },
                ThrowsMessage<EConvertError>(StrEq("Cast Error: TObject to TDBLogonOption, Real type: TFakeDBLogonOption")));
}

TEST(DBObjectFactory, OwnsAClosedLogonProcedureAndExecutorPerSide)
{
    // One factory built from a type name holds a logon, a connection, an executor and a dictionary
    // for that database, and none of them is connected.
    TDBObjectFactory factory("Postgres");
    EXPECT_EQ(factory.GetTypeName(), "Postgres");
    EXPECT_EQ(factory.GetLogon().TypeName(), "Postgres");
    EXPECT_EQ(factory.GetConnection().ProviderName(), "PostgreSQL");
    // The logon option reports the provider name "PostgreSQL", not the type name "Postgres" that
    // was passed in.
    EXPECT_EQ(factory.GetLogon().GetLogonOption().GetDBTypeName(), "PostgreSQL");
    // The executor points at the factory's own connection object, not at a copy.
    EXPECT_EQ(factory.GetSqlExecutor().Connection(), &factory.GetConnection());
    EXPECT_FALSE(factory.GetLogon().IsConnected());
    ASSERT_NE(factory.GetDictionary(), nullptr);
    EXPECT_EQ(factory.GetDictionary()->ClassName(), "TPostgresDBDictionary");
    EXPECT_EQ(TDBObjectFactory("Mysql").GetDictionary()->ClassName(), "TMysqlDBDictionary");
}

TEST(DBLogon, ParamsLogonNeverStartsATunnel)
{
    TDBLogon logon("Mysql");
    // SSH is switched on before the parameter logon to show that LogonFromParams ignores it.
    logon.GetLogonOption().SetUseSSH(true);
    // Nothing listens on port 1: the failure comes from the database connection, not the tunnel.
    EXPECT_THAT([&] { logon.LogonFromParams({"server=127.0.0.1", "port=1", "username=u", "database=shop"}); },
                ThrowsMessage<EDatabaseError>(::testing::StartsWith("Can not via cmd login database shop. Can't connect")));
}

// MaskSqlSecrets replaces the password literal with '******' and leaves the rest of the statement
// as it was.
TEST(UniSqlExecutor, MasksPasswordsInLoggedText)
{
    struct TCase {
        const char* sql;
        const char* masked;
    };
    // The cases cover a doubled quote inside a literal, a lower-case keyword followed by a second
    // statement, and a double-quoted value with an escaped quote, which becomes a single-quoted
    // mask. They also cover the PASSWORD() function form and a plain column assignment. In the
    // non-masking case, 'password' appears as a string literal and password_hash as a column name.
    const TCase cases[] = {
        {"CREATE USER ann WITH PASSWORD 'it''s'", "CREATE USER ann WITH PASSWORD '******'"},
        {"alter user ann encrypted password 'x'; select 1", "alter user ann encrypted password '******'; select 1"},
        {"CREATE USER 'ann'@'%' IDENTIFIED  BY \"pw\\\"x\"", "CREATE USER 'ann'@'%' IDENTIFIED  BY '******'"},
        {"SET PASSWORD = PASSWORD('pw')", "SET PASSWORD = PASSWORD('******')"},
        {"select 'password' as x, password_hash from t", "select 'password' as x, password_hash from t"},
        {"update t set password = 'pw'", "update t set password = '******'"},
        {"select 1", "select 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(MaskSqlSecrets(c.sql), c.masked);
    }
}

}  // namespace
}  // namespace corvantis
