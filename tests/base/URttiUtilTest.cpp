/*
 * Checks the class registry used by TRttiUtil. Classes registered under a "Unit.Class" name can be
 * created by that name and cast to a requested base type. An unknown name is written to the debug
 * log and then raised. Helper functions map provider names, short aliases and database type names
 * to one another and build qualified class names from them. The registrations at namespace scope
 * sit before the tests, so every test can look the classes up by their string names.
 */
#include "base/ULog.h"
#include "base/URttiUtil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvantis::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// TRegistered reaches TRegistryBase through this class and TOther does not, so the two registered
// types give one cast that works and one that fails.
class TRegistryBase : public TObject {};
class TRegistered : public TRegistryBase {};
class TOther : public TObject {};

}  // namespace
}  // namespace corvantis::test

namespace corvantis::test {
namespace {

// The registered name is the first argument, a dot and the class name, which the tests below spell
// out in full.
CORVANTIS_REGISTER_CLASS(URegistered, TRegistered);
CORVANTIS_REGISTER_CLASS(UOther, TOther);

TEST(ClassRegistry, CreatesRegisteredClassesAndChecksTheBase)
{
    EXPECT_TRUE(TRttiUtil::IsRegistered("URegistered.TRegistered"));
    EXPECT_NE(TRttiUtil::CreateAs<TRegistryBase>("URegistered.TRegistered", "TRegistryBase"), nullptr);
    // The cast error names the type the object was created as, the requested type and the real
    // type, so a failed lookup shows all three.
    EXPECT_THAT([] { TRttiUtil::CreateAs<TRegistryBase>("UOther.TOther", "TRegistryBase"); },
                ThrowsMessage<std::runtime_error>(StrEq("Cast Error: TObject to TRegistryBase, Real type: TOther")));
    // The component variant names TComponent as the created type instead of TObject. The target
    // here is only a name in the message.
    EXPECT_THAT([] { TRttiUtil::CreateComponentAs<TRegistryBase>("UOther.TOther", "TDBLogonForm"); },
                ThrowsMessage<std::runtime_error>(StrEq("Cast Error: TComponent to TDBLogonForm, Real type: TOther")));
}

TEST(ClassRegistry, UnknownNameIsLoggedAndRaised)
{
    // The log is cleared first, so the last line checked below can only come from this lookup.
    DebugLog().Clear();
    EXPECT_THAT([] { TRttiUtil::CreateByName("UNope.TNope"); },
                ThrowsMessage<std::runtime_error>(StrEq("Can not find class type: UNope.TNope")));
    ASSERT_FALSE(DebugLog().Lines().empty());
    EXPECT_THAT(DebugLog().Lines().back(), HasSubstr("[error]\tCan not find class type: UNope.TNope"));
}

TEST(ClassRegistry, NamingHelpers)
{
    struct Case { const char* in; const char* expected; };
    // Long provider names map to the short type names, and names that are already short come back
    // as they are. Here a free-text name with "dbf" in it gives DBF, and Oracle comes back
    // unchanged.
    const Case provider[] = {{"PostgreSQL", "Postgres"}, {"MySQL", "Mysql"}, {"SQL Server", "MsSql"},
                             {"Postgres", "Postgres"}, {"Mysql", "Mysql"}, {"SQLite", "Sqlite"},
                             {"my dbf files", "DBF"}, {"Oracle", "Oracle"}};
    for (const auto& c : provider)
        EXPECT_EQ(DBTypeNameFromProvider(c.in), c.expected) << c.in;
    // Alias matching depends on case: "PG" becomes Postgres but "pg" is returned as given.
    const Case shortNames[] = {{"My", "Mysql"}, {"Ora", "Oracle"}, {"PG", "Postgres"}, {"Sql", "MsSql"},
                               {"Mdb", "Access"}, {"pg", "pg"}};
    for (const auto& c : shortNames)
        EXPECT_EQ(NormalizeDBTypeName(c.in), c.expected) << c.in;
    const Case providers[] = {{"MsSql", "SQL Server"}, {"Mysql", "MySQL"}, {"Postgres", "PostgreSQL"},
                              {"Sqlite", "SQLite"}, {"DB2", "DB2"}};
    for (const auto& c : providers)
        EXPECT_EQ(ProviderNameFromDBType(c.in), c.expected) << c.in;
    // The provider name is first turned into the type name (MySQL gives Mysql), which then fills
    // both the unit and the class part.
    EXPECT_EQ(QualifiedClassName("MySQL", "TableCreator"), "UMysqlTableCreator.TMysqlTableCreator");
    EXPECT_EQ(QualifiedClassName("PostgreSQL", "DBDictionary"), "UPostgresDBDictionary.TPostgresDBDictionary");
}

}  // namespace
}  // namespace corvantis::test
