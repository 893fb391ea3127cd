// The canonical text of numbers is the same on both servers, whatever notation each writes.
#include "dialect/UFingerprintSql.h"

#include "db/UPgTypeTable.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "support/UTestServers.h"

#include <gtest/gtest.h>

namespace corvantis::test {
namespace {

std::string Scalar(TUniConnection& connection, const std::string& sql)
{
    TUniQuery query(&connection);
    query.SetParamCheck(false);
    query.SetSQL(sql);
    query.Open();
    return query.AsString(0);
}

struct TCanonCase {
    const char* value;      // as a literal both servers read
    const char* canonical;
};

// PostgreSQL writes "1.5e-05" where MariaDB writes "0.000015"; "-0" where it writes "0".
constexpr TCanonCase kDoubles[] = {
    {"1e20", "1e21"},
    {"0.30000000000000004", "30000000000000004e0"},
    {"1.5e-5", "15e-4"},
    {"-0", "0"},
    {"0", "0"},
    {"-2.5", "-25e1"},
    {"100", "1e3"},
    {"123456789012345678", "12345678901234568e18"},
    {"1.7976931348623157e308", "17976931348623157e309"},
    {"2.2250738585072014e-308", "22250738585072014e-307"},
    {"0.0001", "1e-3"},
};

constexpr TCanonCase kDecimals[] = {
    {"1.50", "1.5"},   {"0.00", "0"},     {"-12300", "-12300"}, {"-0.00999", "-0.00999"},
    {"10.00", "10"},   {"0.000000000000000000000000000001", "0.000000000000000000000000000001"},
};

class FingerprintSqlDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        CORVANTIS_REQUIRE_SERVERS();
        m_pg = ConnectTestServer("PostgreSQL", *PostgresServer());
        m_my = ConnectTestServer("MySQL", *MysqlServer());
    }

    std::unique_ptr<TUniConnection> m_pg;
    std::unique_ptr<TUniConnection> m_my;
};

TEST_F(FingerprintSqlDb, DoublesHaveOneCanonicalTextOnBothServers)
{
    const TFingerprintColumnType pgDouble{pg_oid::kFloat8, "", 0};
    const TFingerprintColumnType myDouble{0, "double", 0};
    for (const auto& c : kDoubles) {
        SCOPED_TRACE(c.value);
        const std::string literal = std::string("'") + c.value + "'";
        EXPECT_EQ(Scalar(*m_pg, "select " + PgCanonicalText(TCanonKind::Float, pgDouble, literal + "::float8")),
                  c.canonical);
        EXPECT_EQ(Scalar(*m_my, "select " + MyCanonicalText(TCanonKind::Float, myDouble, "cast(" + literal + " as double)")),
                  c.canonical);
    }
}

TEST_F(FingerprintSqlDb, DecimalsCompareByValue)
{
    const TFingerprintColumnType pgNumeric{pg_oid::kNumeric, "", 0};
    const TFingerprintColumnType myDecimal{0, "decimal", 0};
    const TFingerprintColumnType myText{0, "longtext", 0};
    for (const auto& c : kDecimals) {
        SCOPED_TRACE(c.value);
        const std::string literal = std::string("'") + c.value + "'";
        EXPECT_EQ(Scalar(*m_pg, "select " + PgCanonicalText(TCanonKind::Number, pgNumeric, literal + "::numeric")),
                  c.canonical);
        EXPECT_EQ(Scalar(*m_my, "select " + MyCanonicalText(TCanonKind::Number, myDecimal,
                                                             "cast(" + literal + " as decimal(65,30))")),
                  c.canonical);
        EXPECT_EQ(Scalar(*m_my, "select " + MyCanonicalText(TCanonKind::Number, myText, literal)), c.canonical);
        // The float form of an exact number is the same on both sides too (a numeric into a double).
        EXPECT_EQ(Scalar(*m_pg, "select " + PgCanonicalText(TCanonKind::Float, pgNumeric, literal + "::numeric")),
                  Scalar(*m_my, "select " + MyCanonicalText(TCanonKind::Float, myDecimal,
                                                             "cast(" + literal + " as decimal(65,30))")));
    }
}

TEST_F(FingerprintSqlDb, FingerprintsAgreeForEqualValuesAndNotForOthers)
{
    // Count of values that are not NULL, and the sum of their hashes, as "count|sum".
    const auto pg = [&](const std::string& first) {
        TUniQuery query(m_pg.get());
        query.SetParamCheck(false);
        query.SetSQL("select " + PgFingerprintItems("v") + " from (values ('" + first + "'), ('ü€'), (null)) as t(v)");
        query.Open();
        return query.AsString(0) + "|" + query.AsString(1);
    };
    TUniQuery my(m_my.get());
    my.SetParamCheck(false);
    my.SetSQL("select " + MyFingerprintItems(MyCanonicalText(TCanonKind::Text, {0, "varchar", 0}, "v")) +
              " from (select 'a' as v union all select 'ü€' union all select null) as t");
    my.Open();
    EXPECT_EQ(pg("a"), my.AsString(0) + "|" + my.AsString(1));
    EXPECT_EQ(pg("a").substr(0, 2), "2|");
    EXPECT_NE(pg("b"), pg("a"));
}

}  // namespace
}  // namespace corvantis::test
