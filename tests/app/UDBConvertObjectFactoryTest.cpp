/*
 * Checks that the factory picks a date-format parser by database type name. Without a connection
 * it has none and refuses to make a writer or give the type name, each with its own message.
 */
#include "app/UDBConvertObjectFactory.h"

#include "app/UFactoryTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvantis::test {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

TEST(DBConvertObjectFactory, DateParsersByDatabaseTypeAndNoObjectsWithoutAConnection)
{
    const TDBConvertObjectFactory factory;
    // Outcome answers the name of the class that was made.
    EXPECT_EQ(Outcome([&] { return factory.NewDateFormatParser("Postgres"); }), "TPostgresDateFormatParser");
    EXPECT_EQ(Outcome([&] { return factory.NewDateFormatParser("MySQL"); }), "TMysqlDateFormatParser");
    EXPECT_EQ(factory.Connection(), nullptr);
    EXPECT_THAT([&] { (void)factory.NewWriter(); },
                ThrowsMessage<EConvertError>(StrEq("TDBConvertObjectFactory.NewWriter Error: no connection")));
    EXPECT_THAT([&] { (void)factory.DBTypeName(); },
                ThrowsMessage<EConvertError>(StrEq("TDBConvertObjectFactory.DBTypeName Error: no connection")));
}

}  // namespace
}  // namespace corvantis::test
