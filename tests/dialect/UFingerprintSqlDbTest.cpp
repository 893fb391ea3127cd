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
    // Parameter checking is turned off before the SQL is set; the texts run here include
    // PostgreSQL :: casts.
    query.SetParamCheck(false);
    query.SetSQL(sql);
    query.Open();
    // Returns the first column of the row the query stands on after Open, as text; every caller
    // selects a single value.
    return query.AsString(0);
}

// One row of the tables below: the value each server casts, and the exact text both canonical
// expressions must return for it.
struct TCanonCase {
    const char* value;      // as a literal both servers read
    const char* canonical;
};

// PostgreSQL writes "1.5e-05" where MariaDB writes "0.000015"; "-0" where it writes "0". Numbers a
// decimal(65,30) holds read in plain notation, the others as significant digits and exponent.
constexpr TCanonCase kDoubles[] = {
    {"1e20", "100000000000000000000"},
    {"0.30000000000000004", "0.30000000000000004"},
    {"1234567.125", "1234567.125"},
    {"0.0001234", "0.0001234"},
    {"999999999999999.9", "999999999999999.9"},
    {"1e15", "1000000000000000"},
    {"1.5e-5", "0.000015"},
    {"-0", "0"},
    {"0", "0"},
    {"-2.5", "-2.5"},
    {"100", "100"},
    {"123456789012345678", "123456789012345680"},
    {"1e-13", "0.0000000000001"},
    {"9.999999999999999e-14", "9999999999999999e-13"},
    {"1e35", "1e36"},
    {"-1.7976931348623157e308", "-17976931348623157e309"},
    {"2.2250738585072014e-308", "22250738585072014e-307"},
};

// A real reaches MySQL as the double its shortest text reads as ("1.234567e+06" is 1234567).
constexpr TCanonCase kReals[] = {
    {"1234567", "1234567"}, {"0.1", "0.1"}, {"3.4e38", "34e39"}, {"1e-30", "1e-29"}, {"-2.5e-7", "-0.00000025"},
};

// Exact numbers lose trailing fractional zeros ("1.50" gives "1.5", "10.00" gives "10") but keep
// integer zeros ("-12300"); the last value has 30 fractional digits, the most a decimal(65,30)
// keeps.
constexpr TCanonCase kDecimals[] = {
    {"1.50", "1.5"},   {"0.00", "0"},     {"-12300", "-12300"}, {"-0.00999", "-0.00999"},
    {"10.00", "10"},   {"0.000000000000000000000000000001", "0.000000000000000000000000000001"},
};

// Fixture holding one connection to each test server, opened anew for each test.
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

// For each value, both servers cast the same quoted text to a double and wrap the cast in their
// canonical expression, and each must return the table's text.
TEST_F(FingerprintSqlDb, DoublesHaveOneCanonicalTextOnBothServers)
{
    // The PostgreSQL side names its type by OID and the MySQL side by type name; the other fields
    // are the same for both.
    const TFingerprintColumnType pgDouble{pg_oid::kFloat8, "", 0, -1, false};
    const TFingerprintColumnType myDouble{0, "double", 0, -1, false};
    for (const auto& c : kDoubles) {
        SCOPED_TRACE(c.value);
        // Quoting makes each server read the number from a string in its own cast, not as a
        // numeric literal of the SQL.
        const std::string literal = std::string("'") + c.value + "'";
        EXPECT_EQ(Scalar(*m_pg, "select " + PgCanonicalText(TCanonKind::Float, pgDouble, literal + "::float8")),
                  c.canonical);
        // MySQL casts to double where PostgreSQL uses ::float8, so both sides start from a double
        // read from the same text.
        EXPECT_EQ(Scalar(*m_my, "select " + MyCanonicalText(TCanonKind::Float, myDouble, "cast(" + literal + " as double)")),
                  c.canonical);
    }
}

TEST_F(FingerprintSqlDb, RealsCompareWithTheDoublesTheirTextReadsAs)
{
    // PostgreSQL holds the value as a four-byte real while MySQL still gets a double, and both
    // must give the one text in kReals.
    const TFingerprintColumnType pgReal{pg_oid::kFloat4, "", 0, -1, false};
    const TFingerprintColumnType myDouble{0, "double", 0, -1, false};
    for (const auto& c : kReals) {
        SCOPED_TRACE(c.value);
        const std::string literal = std::string("'") + c.value + "'";
        EXPECT_EQ(Scalar(*m_pg, "select " + PgCanonicalText(TCanonKind::Float, pgReal, literal + "::real")), c.canonical);
        EXPECT_EQ(Scalar(*m_my, "select " + MyCanonicalText(TCanonKind::Float, myDouble,
                                                             "cast(" + literal + " as double)")),
                  c.canonical);
    }
}

TEST_F(FingerprintSqlDb, DecimalsCompareByValue)
{
    const TFingerprintColumnType pgNumeric{pg_oid::kNumeric, "", 0, -1, false};
    // Scale 30 here matches the decimal(65,30) cast on the MySQL side.
    const TFingerprintColumnType myDecimal{0, "decimal", 0, 30, false};
    // A text column given the Number kind must yield the same text as a decimal holding that
    // value.
    const TFingerprintColumnType myText{0, "longtext", 0, -1, false};
    for (const auto& c : kDecimals) {
        SCOPED_TRACE(c.value);
        const std::string literal = std::string("'") + c.value + "'";
        EXPECT_EQ(Scalar(*m_pg, "select " + PgCanonicalText(TCanonKind::Number, pgNumeric, literal + "::numeric")),
                  c.canonical);
        EXPECT_EQ(Scalar(*m_my, "select " + MyCanonicalText(TCanonKind::Number, myDecimal,
                                                             "cast(" + literal + " as decimal(65,30))")),
                  c.canonical);
        // The quoted literal goes in without a cast, as the value a longtext column would hold.
        EXPECT_EQ(Scalar(*m_my, "select " + MyCanonicalText(TCanonKind::Number, myText, literal)), c.canonical);
        // The float form of an exact number is the same on both sides too (a numeric into a double).
        EXPECT_EQ(Scalar(*m_pg, "select " + PgCanonicalText(TCanonKind::Float, pgNumeric, literal + "::numeric")),
                  Scalar(*m_my, "select " + MyCanonicalText(TCanonKind::Float, myDecimal,
                                                             "cast(" + literal + " as decimal(65,30))")));
    }
}

// Fingerprints of three rows, one NULL and one with non-ASCII text, computed on each server.
TEST_F(FingerprintSqlDb, FingerprintsAgreeForEqualValuesAndNotForOthers)
{
    // Count of values that are not NULL, and the sum of their hashes, as "count|sum".
    const auto pg = [&](const std::string& first) {
        TUniQuery query(m_pg.get());
        query.SetParamCheck(false);
        // The PostgreSQL column goes to PgFingerprintItems as it is, while the MySQL side first
        // turns its column into canonical text.
        query.SetSQL("select " + PgFingerprintItems("v") + " from (values ('" + first + "'), ('ü€'), (null)) as t(v)");
        query.Open();
        return query.AsString(0) + "|" + query.AsString(1);
    };
    TUniQuery my(m_my.get());
    my.SetParamCheck(false);
    my.SetSQL("select " + MyFingerprintItems(MyCanonicalText(TCanonKind::Text, {0, "varchar", 0, -1, false}, "v")) +
              " from (select 'a' as v union all select 'ü€' union all select null) as t");
    my.Open();
    // Equal rows on both servers give the same count and sum.
    EXPECT_EQ(pg("a"), my.AsString(0) + "|" + my.AsString(1));
    // The NULL row is not counted, so three rows give a count of 2.
    EXPECT_EQ(pg("a").substr(0, 2), "2|");
    // Changing one value keeps the count but must change the sum.
    EXPECT_NE(pg("b"), pg("a"));
}

}  // namespace
}  // namespace corvantis::test
