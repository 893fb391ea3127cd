/*
 * Round-trips date values through live MySQL and PostgreSQL servers. For each case, the matching
 * parser normalises the value under the display form of its layout. The value is then inserted
 * through the database's string-to-date function using the parser's database form. Finally the
 * stored column is read back in a fixed text form with six fraction digits. Execute, SelectText
 * and InsertNormalised wrap TUniQuery. Each test creates one table in a scratch schema and empties
 * it before every case, so the read-back always sees only the row just inserted.
 */
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "engine/UMysqlDateFormatParser.h"
#include "engine/UPostgresDateFormatParser.h"
#include "support/UTestDatabases.h"
#include "support/UTestServers.h"

#include <gtest/gtest.h>

#include <string_view>

namespace corvantis {
namespace {

// A value as a source delivers it, the layout the user or the detector chose for its column,
// and what the destination stores once its string-to-date function has read the normalised value.
struct StoredCase {
    // stored always carries six fraction digits, because both read-back formats print
    // microseconds.
    std::string_view value, layout, stored;
};

std::unique_ptr<TUniConnection> Connect(const std::string& provider, const test::TServerSettings& server)
{
    return test::ConnectTestServer(provider, server);
}

void Execute(TUniConnection& connection, const std::string& sql)
{
    TUniQuery query(&connection);
    // Parameter checking is turned off for these fixed statements; only InsertNormalised binds
    // parameters, and it leaves the check at its setting.
    query.SetParamCheck(false);
    query.SetSQL(sql);
    query.Execute();
}

std::string SelectText(TUniConnection& connection, const std::string& sql)
{
    TUniQuery query(&connection);
    query.SetParamCheck(false);
    query.SetSQL(sql);
    query.Open();
    // An empty result gives an empty string, which then fails the comparison with the expected
    // stored text.
    return query.Eof() ? "" : query.AsString(0);
}

// Inserts through the statement form the writers use: the stored display form turned into the
// database format, and the value normalised under that display form.
void InsertNormalised(TUniConnection& connection, TDateFormatParser& parser, const std::string& insertSql,
                      const StoredCase& c)
{
    // The layout is converted to its display form first. Both the value normalisation and the
    // database format are then derived from that display form, as happens with formats stored in
    // sessions.
    const std::string display = parser.ToDisplayFormat(c.layout);
    TUniQuery query(&connection);
    query.SetSQL(insertSql);
    // :v receives the value rewritten by FormatValue; for example "2020-04-03 10:11:12.1234567"
    // under "%Y-%m-%d %H:%i:%s.%f" becomes "2020-04-03 10:11:12.123456".
    query.ParamByName("v").SetAsString(parser.FormatValue(c.value, display));
    // :f receives the database form. For MySQL layouts with a weekday and TZR, this form drops
    // both, matching the value FormatValue produced with those parts removed.
    query.ParamByName("f").SetAsString(parser.ToDatabaseFormat(display, TFieldType::ftDateTime));
    query.Execute();
}

// Fractions longer than six digits are cut to microseconds (.1234567 stores as .123456). Zone
// offsets are dropped, so the wall-clock time is stored as written: +0100 still stores 10:11:12.
// Excel serials become calendar dates, as 43922.5 stores as 2020-04-01 12:00.
constexpr StoredCase kMysqlCases[] = {
    {"2020-04-03 10:11:12.123456", "yyyy-mm-dd hh24:mi:ss.ffffff", "2020-04-03 10:11:12.123456"},
    {"2020-04-03 10:11:12.1234567", "yyyy-mm-dd hh24:mi:ss.fffffff", "2020-04-03 10:11:12.123456"},
    {"2020-04-03 10:11:12.007", "yyyy-mm-dd hh24:mi:ss.fff", "2020-04-03 10:11:12.007000"},
    {"03/04/2020", "mm/dd/yyyy", "2020-03-04 00:00:00.000000"},
    {"13/04/2020", "dd/mm/yyyy", "2020-04-13 00:00:00.000000"},
    {"03 Apr 2020", "dd mon yyyy", "2020-04-03 00:00:00.000000"},
    {"20200403", "yyyymmdd", "2020-04-03 00:00:00.000000"},
    {"20-04-03 10:11", "yy-mm-dd hh24:mi", "2020-04-03 10:11:00.000000"},
    {"2020/04/03 PM 10:11:12", "yyyy/mm/dd AM hh:mi:ss", "2020-04-03 22:11:12.000000"},
    {"Tue, 03 Mar 2020 10:11:12 +0100", "dy, dd mon yyyy hh24:mi:ss TZR", "2020-03-03 10:11:12.000000"},
    {"Tue Mar 03 10:11:12 +0100 2020", "dy mon dd hh24:mi:ss TZR yyyy", "2020-03-03 10:11:12.000000"},
    {"03/Apr/2020:10:11:12 +0200", "dd/mon/yyyy:hh24:mi:ss TZR", "2020-04-03 10:11:12.000000"},
    {"Tue Mar 03 2020 10:11:12 GMT+0100", "dy mon dd yyyy hh24:mi:ss GMTTZR", "2020-03-03 10:11:12.000000"},
    {"2020-04-03 10:11:12.1234567 +05:00", "yyyy-mm-dd hh24:mi:ss.fffffff TZR", "2020-04-03 10:11:12.123456"},
    {"2020-04-03 10:11:12+05:30", "yyyy-mm-dd hh24:mi:ssTZR", "2020-04-03 10:11:12.000000"},
    {"2020-04-03 10:11:12 UTC", "yyyy-mm-dd hh24:mi:ss UTC", "2020-04-03 10:11:12.000000"},
    {"ISODate(\"2020-04-03T10:11:12.123Z\")", "ISODate", "2020-04-03 10:11:12.123000"},
    {"ISODate(\"2020-04-03T10:11:12.123\")", "ISODate", "2020-04-03 10:11:12.123000"},
    {"43922.5", "Excel DateTime", "2020-04-01 12:00:00.000000"},
    {"43921", "Excel Date", "2020-03-31 00:00:00.000000"},
};

TEST(DateFormatsDb, MysqlStoresWhatTheValueSays)
{
    CORVANTIS_REQUIRE_SERVERS();
    const test::TTestDatabases databases(test::TTestDatabases::TSides::Mysql);
    const std::string& schema = databases.Name();
    const auto connection = Connect("MySQL", *test::MysqlServer());
    // Strict mode turns a value str_to_date cannot read entirely into an error instead of a NULL.
    Execute(*connection, "set session sql_mode = 'STRICT_ALL_TABLES,NO_ZERO_DATE,NO_ZERO_IN_DATE'");
    // datetime(6) keeps microseconds, so six-digit fractions survive the round trip.
    Execute(*connection, "create table " + schema + ".t (id int auto_increment primary key, d datetime(6))");
    TMysqlDateFormatParser parser;
    for (const auto& c : kMysqlCases) {
        SCOPED_TRACE(c.value);
        // Emptying the table before each case keeps exactly one row, so the select reads this
        // case's value.
        Execute(*connection, "delete from " + schema + ".t");
        EXPECT_NO_THROW(InsertNormalised(*connection, parser,
                                         "insert into " + schema + ".t (d) values (str_to_date(:v, :f))", c));
        // %f prints six fraction digits, matching the form of every stored expectation.
        EXPECT_EQ(SelectText(*connection, "select date_format(d, '%Y-%m-%d %H:%i:%s.%f') from " + schema + ".t"),
                  c.stored);
    }
}

// The PostgreSQL cases include the "T" separator layout, whose display form quotes the T for
// to_timestamp. As with MySQL, an offset leaves the written wall-clock time as the stored value.
constexpr StoredCase kPostgresCases[] = {
    {"2020-04-03 10:11:12.123456", "yyyy-mm-dd hh24:mi:ss.ffffff", "2020-04-03 10:11:12.123456"},
    {"2020-04-03 10:11:12.007", "yyyy-mm-dd hh24:mi:ss.fff", "2020-04-03 10:11:12.007000"},
    {"2020-04-03T10:11:12.5", "yyyy-mm-ddThh24:mi:ss.fff", "2020-04-03 10:11:12.500000"},
    {"03/04/2020", "mm/dd/yyyy", "2020-03-04 00:00:00.000000"},
    {"03 Apr 2020", "dd mon yyyy", "2020-04-03 00:00:00.000000"},
    {"20200403", "yyyymmdd", "2020-04-03 00:00:00.000000"},
    {"Tue, 03 Mar 2020 10:11:12 +0100", "dy, dd mon yyyy hh24:mi:ss TZR", "2020-03-03 10:11:12.000000"},
    {"2020-04-03 10:11:12+05:30", "yyyy-mm-dd hh24:mi:ssTZR", "2020-04-03 10:11:12.000000"},
    {"ISODate(\"2020-04-03T10:11:12.123Z\")", "ISODate", "2020-04-03 10:11:12.123000"},
    {"43922.5", "Excel DateTime", "2020-04-01 12:00:00.000000"},
};

TEST(DateFormatsDb, PostgresStoresWhatTheValueSays)
{
    CORVANTIS_REQUIRE_SERVERS();
    const test::TTestDatabases databases(test::TTestDatabases::TSides::Postgres);
    const std::string& schema = databases.Name();
    const auto connection = Connect("PostgreSQL", *test::PostgresServer());
    // timestamp(6) has no time zone and keeps microseconds, so the stored text is the written time
    // with six fraction digits.
    Execute(*connection, "create table " + schema + ".t (id serial primary key, d timestamp(6))");
    TPostgresDateFormatParser parser;
    for (const auto& c : kPostgresCases) {
        SCOPED_TRACE(c.value);
        Execute(*connection, "delete from " + schema + ".t");
        EXPECT_NO_THROW(InsertNormalised(*connection, parser,
                                         "insert into " + schema + ".t (d) values (to_timestamp(:v, :f))", c));
        // US prints microseconds as six digits, the same shape as the MySQL read-back.
        EXPECT_EQ(SelectText(*connection, "select to_char(d, 'YYYY-MM-DD HH24:MI:SS.US') from " + schema + ".t"),
                  c.stored);
    }
}

}  // namespace
}  // namespace corvantis
