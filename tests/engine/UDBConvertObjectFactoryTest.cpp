/*
 * Checks how TDBConvertObjectFactory builds objects by registered class name: date parsers from a
 * database type name, and readers and writers from the connection it was given. Readers are
 * checked through a creator override that records its arguments. Writers are checked through the
 * real classes that the connection's provider name selects. Each missing class, missing connection
 * or wrong class type must raise EConvertError with its exact message. A test that changes the
 * process configuration holds a TAppConfigRestore, so the change ends with that test.
 */
#include "engine/UDBConvertObjectFactory.h"

#include "app/UFactoryTestSupport.h"
#include "base/UAppConfig.h"
#include "db/UUniConnection.h"
#include "engine/UUniDBWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvantis::test {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Puts the process configuration back after a test changed it.
class TAppConfigRestore {
public:
    // Copies the configuration at construction and puts it back in the destructor, so the restore
    // still happens when an expectation fails and the test runs on to its end.
    TAppConfigRestore() : m_saved(AppConfig()) {}
    ~TAppConfigRestore() { SetAppConfig(m_saved); }

private:
    TAppConfig m_saved;
};

TEST(DBConvertObjectFactory, DateParsersByDatabaseTypeAndNoObjectsWithoutAConnection)
{
    const TDBConvertObjectFactory factory;
    EXPECT_EQ(ClassNameOf(*factory.NewDateFormatParser("Postgres")), "TPostgresDateFormatParser");
    EXPECT_EQ(ClassNameOf(*factory.NewDateFormatParser("MySQL")), "TMysqlDateFormatParser");
    // No parser is registered for Oracle, and the message names the unit-qualified class the
    // factory looked up.
    EXPECT_THAT([&] { (void)factory.NewDateFormatParser("Oracle"); },
                ThrowsMessage<EConvertError>(StrEq("Can not find class type: UOracleDateFormatParser.TOracleDateFormatParser")));
    // A default-constructed factory has no connection, so NewWriter and DBTypeName raise instead
    // of returning.
    EXPECT_EQ(factory.Connection(), nullptr);
    EXPECT_THAT([&] { (void)factory.NewWriter(); },
                ThrowsMessage<EConvertError>(StrEq("TDBConvertObjectFactory.NewWriter Error: no connection")));
    EXPECT_THAT([&] { (void)factory.DBTypeName(); },
                ThrowsMessage<EConvertError>(StrEq("TDBConvertObjectFactory.DBTypeName Error: no connection")));
}

TEST(DBConvertObjectFactory, ReadersAreBoundToTheConnectionWithTheConfiguredRowsPerFetch)
{
    const TAppConfigRestore restore;
    TUniConnection* given = nullptr;
    int givenRows = 0;
    // For the life of reader, the creator registered under the reader's name is replaced by one
    // that records the connection and the rows per fetch and returns a probe. NewReader's cast to
    // TDataReader then fails, but only after the arguments are captured.
    const TCreatorOverride reader("UUniDBReader.TUniDBReader",
                                  TDBReaderCreator([&](TUniConnection& connection, int rowsPerFetch) {
                                      given = &connection;
                                      givenRows = rowsPerFetch;
                                      return std::unique_ptr<TObject>(std::make_unique<TProbe>("not a reader"));
                                  }));
    TUniConnection connection("PostgreSQL");
    const TDBConvertObjectFactory factory(&connection);
    EXPECT_EQ(factory.DBTypeName(), "Postgres");
    // Pairs of configured readBuffer and expected rows per fetch: values from 1 to 65535 pass
    // through unchanged, while 0, 65536 and -3 fall back to 50.
    const std::pair<long long, int> buffers[] = {{500, 500}, {1, 1}, {65535, 65535}, {0, 50}, {65536, 50}, {-3, 50}};
    for (const auto& [configured, used] : buffers) {
        SCOPED_TRACE(configured);
        TAppConfig config;
        config.readBuffer = configured;
        SetAppConfig(config);
        EXPECT_THAT([&] { (void)factory.NewReader(); },
                    ThrowsMessage<EConvertError>(StrEq("Cast Error: TObject to TDataReader, Real type: TUniDBReader")));
        EXPECT_EQ(given, &connection);
        EXPECT_EQ(givenRows, used);
    }
}

// A class registered under a writer's name that is no writer.
class TFakeDbWriter : public TObject {};

TEST(DBConvertObjectFactory, WritersByDatabaseTypeAreBoundToTheConnection)
{
    TUniConnection connection("MySQL");
    const TDBConvertObjectFactory factory(&connection);
    EXPECT_EQ(factory.DBTypeName(), "Mysql");
    // The provider changes on the same connection between calls, so NewWriter picks the class from
    // the provider at each call rather than at construction.
    for (const std::string provider : {"MySQL", "PostgreSQL"}) {
        SCOPED_TRACE(provider);
        connection.SetProviderName(provider);
        const auto writer = factory.NewWriter();
        EXPECT_EQ(writer->ClassName(), provider == "MySQL" ? "TMysqlWriter" : "TPostgresWriter");
        EXPECT_EQ(dynamic_cast<TUniDBWriter&>(*writer).Connection(), &connection);
    }

    // Registered under a writer's name, so the class lookup succeeds and only the cast to
    // TDBWriter fails.
    TRttiUtil::RegisterClass("UFakeDbWriter.TFakeDbWriter",
                             [] { return std::unique_ptr<TObject>(std::make_unique<TFakeDbWriter>()); });
    connection.SetProviderName("FakeDb");
    EXPECT_THAT([&] { (void)factory.NewWriter(); },
                ThrowsMessage<EConvertError>(StrEq("Cast Error: TObject to TDBWriter, Real type: TFakeDbWriter")));
    connection.SetProviderName("Oracle");
    EXPECT_THAT([&] { (void)factory.NewWriter(); },
                ThrowsMessage<EConvertError>(StrEq("Can not find class type: UOracleWriter.TOracleWriter")));
}

}  // namespace
}  // namespace corvantis::test
