// Dictionary answers that need no server: creation by name, fixed statements and name rules.
#include "dialect/UDBDictionary.h"
#include "dialect/UTableInfo.h"

#include "base/UErrors.h"
#include "base/URttiUtil.h"
#include "db/UUniConnection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvantis {
namespace {

using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Creates the dialect's dictionary by a class name built from the provider; the tests here need no
// server.
std::unique_ptr<TDBDictionary> CreateDictionary(const std::string& provider)
{
    return TRttiUtil::CreateAs<TDBDictionary>(QualifiedClassName(provider, "DBDictionary"), "TDBDictionary");
}

// Statements and name rules that need only connection settings, so the connection is never opened.
TEST(DBDictionary, BoundToAnUnopenedConnection)
{
    TUniConnection postgresConnection("PostgreSQL");
    postgresConnection.SetUsername("app");
    postgresConnection.SetServer("db");
    postgresConnection.SetPort(5432);
    const auto postgres = CreateDictionary("PostgreSQL");
    EXPECT_EQ(postgres->ClassName(), "TPostgresDBDictionary");
    postgres->SetConnection(&postgresConnection);
    EXPECT_EQ(postgres->GetDropTableSql("public", "t"), "drop table \"public\".\"t\"");
    // The schema " s " is trimmed before quoting; "My T" keeps its blank inside the quotes.
    EXPECT_EQ(postgres->GetSelectAllSql(" s ", "My T"), "select * from \"s\".\"My T\"");
    EXPECT_EQ(postgres->NormalizeName("orders"), "orders");
    EXPECT_EQ(postgres->NormalizeName("Orders"), "\"Orders\"");
    // A name already in double quotes is returned unchanged, not quoted again.
    EXPECT_EQ(postgres->NormalizeName("\"Orders\""), "\"Orders\"");
    // No database: the trailing ":" goes.
    EXPECT_EQ(postgres->GetConnectionText(), "app@db:5432");
    EXPECT_TRUE(postgres->IsServerDatabase());
    // An unopened connection has no current schema.
    EXPECT_TRUE(postgres->CurrentSchema().empty());

    TUniConnection mysqlConnection("MySQL");
    mysqlConnection.SetDatabase("shop");
    const auto mysql = CreateDictionary("MySQL");
    mysql->SetConnection(&mysqlConnection);
    EXPECT_EQ(mysql->GetDropTableSql("", "t"), "drop table `t`");
    EXPECT_EQ(mysql->GetCountSql("shop", "t"), "select count(1) from `shop`.`t`");
    // The MySQL dictionary leaves a mixed-case name bare.
    EXPECT_EQ(mysql->NormalizeName("Orders"), "Orders");
    // With only a database set, the connection text is just that database.
    EXPECT_EQ(mysql->GetConnectionText(), "shop");
    EXPECT_EQ(mysql->GetDefaultSchema(), "shop");
}

// Without SetConnection each call throws, and the message names the dictionary class and the
// missing part. "Mysql" reaches the same class as "MySQL".
TEST(DBDictionary, UnboundDictionaryNamesItself)
{
    const auto mysql = CreateDictionary("Mysql");
    EXPECT_THAT([&] { mysql->GetDropTableSql("", "t"); },
                ThrowsMessage<EConvertError>(StrEq("TMysqlDBDictionary.Helper Error: no connection")));
    EXPECT_THAT([&] { mysql->GetDatabaseName(); },
                ThrowsMessage<EConvertError>(StrEq("TMysqlDBDictionary.Connection Error: no connection")));
}

// Name-value lists keep first-insertion order, replace the value of an existing name in place, and
// match names case-sensitively.
TEST(TableInfo, NameValueListsKeepOrderAndReplaceValues)
{
    TTableInfo info;
    info.IndexKinds.SetValue("a", kNoIndex);
    info.IndexKinds.SetValue("uq", kUniqueIndex);
    info.IndexKinds.SetValue("ix", kNonUniqueIndex);
    info.IndexKinds.SetValue("uq", kNonUniqueIndex);
    EXPECT_THAT(info.IndexKinds.Names(), ElementsAre("a", "uq", "ix"));
    EXPECT_EQ(info.IndexKinds.Value("uq"), "NON_UNIQUE");
    // IndexNames leaves out entries of kind kNoIndex, so column "a" is not an index name.
    EXPECT_THAT(info.IndexNames(), ElementsAre("uq", "ix"));
    EXPECT_EQ(info.IndexKinds.Value("UQ"), "");

    info.PrimaryKeys.SetValue("id", BoolEntryText(true));
    // "true" in FieldNotNull reads as true, while "0" in AutoIncrements reads as false.
    info.FieldNotNull.SetValue("id", "true");
    info.FieldNotNull.SetValue("name", "false");
    info.AutoIncrements.SetValue("id", "0");
    EXPECT_TRUE(info.IsPrimaryKey("id"));
    EXPECT_FALSE(info.IsPrimaryKey("name"));
    EXPECT_TRUE(info.IsNotNull("id"));
    EXPECT_FALSE(info.IsNotNull("name"));
    EXPECT_FALSE(info.IsAutoIncrement("id"));

    // An empty value still makes an entry; only Remove takes it out.
    info.DefaultValues.SetValue("name", "");
    EXPECT_TRUE(info.DefaultValues.Contains("name"));
    info.DefaultValues.Remove("name");
    EXPECT_TRUE(info.DefaultValues.Empty());
}

}  // namespace
}  // namespace corvantis
