/*
 * Tests the date-format engine. This covers detecting a value's layout against the layout table,
 * and converting layouts into display and database forms for the plain, MySQL and PostgreSQL
 * parsers. It also covers normalising and parsing values, locale translation, null-date rules,
 * creating parser variants by name, and the column format matcher. Layouts are the table's
 * lowercase names such as yyyy-mm-dd hh24:mi:ss; display forms are what a parser shows and stores;
 * database forms are what its string-to-date function reads. Several tests walk
 * TDateLayoutTable::Instance(), so a layout added to the table is checked automatically. One test
 * changes the global app configuration and restores it before it ends.
 */
#include "base/UAppConfig.h"
#include "base/UErrors.h"
#include "base/URttiUtil.h"
#include "engine/UDateFormatDetector.h"
#include "engine/UDateFormatMatcher.h"
#include "engine/UDateFormatParser.h"
#include "engine/UMysqlDateFormatParser.h"
#include "engine/UPostgresDateFormatParser.h"
#include "engine/UTableStruct.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace corvantis {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

struct DetectCase {
    std::string_view value;
    std::string_view layout;
};

// The plain parser answers with a layout name or "Cannot Detect". "03/04/2020" fits both
// month-first and day-first, but the expectation is mm/dd/yyyy; "13/04/2020" cannot have month 13,
// so it goes to dd/mm/yyyy. Surrounding quotes and spaces do not stop detection, and a bare number
// reads as an Excel serial.
constexpr DetectCase kDetectCases[] = {
    {"03/04/2020", "mm/dd/yyyy"},
    {"13/04/2020", "dd/mm/yyyy"},
    {"2020-04-03 10:11:12", "yyyy-mm-dd hh24:mi:ss"},
    {"20200403", "yyyymmdd"},
    {"19991231", "yyyymmdd"},
    {"43921", "Excel Date"},
    {"0.5", "Excel Time"},
    {"43922.5", "Excel DateTime"},
    {"\"2020-04-03\"", "yyyy-mm-dd"},
    {"'2020-04-03'", "yyyy-mm-dd"},
    {"\"'2020-04-03'\"", "yyyy-mm-dd"},
    {"  2020-04-03  ", "yyyy-mm-dd"},
    {"03 apr 2020", "dd mon yyyy"},
    {"2020-04-03 10:11:12.123456", "yyyy-mm-dd hh24:mi:ss.ffffff"},
    {"2020-04-03 10:11:12.5", "yyyy-mm-dd hh24:mi:ss.f"},
    {"2020-04-03t10:11:12.123z", "yyyy-mm-ddThh24:mi:ss.fffZ"},
    {"10:11:12", "hh24:mi:ss"},
    {"12:30:00 PM", "hh24:mi:ss AM"},
    {"03/Apr/2020:10:11:12 +0200", "dd/mon/yyyy:hh24:mi:ss TZR"},
    {"Tue, 03 Mar 2020 10:11:12 +0100", "dy, dd mon yyyy hh24:mi:ss TZR"},
    {"ISODate(\"2020-04-03T10:11:12.123Z\")", "ISODate"},
    {"20-04-03 10:11", "yy-mm-dd hh24:mi"},
    {"20200403101112", "yyyymmddhh24miss"},
    {"202004", "yyyymm"},
    {"2020-04-03 10:11:12 UTC", "yyyy-mm-dd hh24:mi:ss UTC"},
    {"hello", "Cannot Detect"},
    {"", "Cannot Detect"},
    {"infinity", "Cannot Detect"},
    {"2020-04-03 \xff", "Cannot Detect"},   // not UTF-8: undetected, never an error
    // Near misses of real layouts: no layout takes them.
    {"2020-13-01", "Cannot Detect"},
    {"2020-04-00", "Cannot Detect"},
    {"2020-04-32", "Cannot Detect"},
    {"00/04/2020", "Cannot Detect"},
    {"32/04/2020", "Cannot Detect"},
    {"13/13/2020", "Cannot Detect"},
    {"03/|4/2020", "Cannot Detect"},
    {"20200400", "Cannot Detect"},
    {"2020-04-03 10:11:12.1234567 |05:00", "Cannot Detect"},
};

TEST(DateDetection, FirstMatchingTableEntryGivesTheLayout)
{
    TDateFormatParser parser;
    for (const auto& c : kDetectCases) {
        SCOPED_TRACE(c.value);
        // For the plain parser the result is the layout name itself, not a database-specific form.
        EXPECT_EQ(parser.DetectFormatOfValue(c.value), c.layout);
    }
}

// Each layout of the detector's table with values it must recognise and near misses it must not:
// months 13 and 00, days 32 and 00, a "|" where a digit belongs, a wrong number of fraction digits.
// The values are matched as the detector prepares them (trimmed, upper-cased).
struct LayoutRows {
    std::string_view layout;
    std::vector<std::string_view> matches;
    std::vector<std::string_view> misses;
};

// Each row's layout is looked up by name. Besides bad months, days and digits, the misses include
// lengths and ranges a layout refuses, such as "03/04/20" for mm/dd/yyyy, "18991231" for yyyymmdd
// and "0,5" for Excel Time.
const LayoutRows kLayoutRows[] = {
    {"dd/mon/yyyy:hh24:mi:ss TZR", {"03/Apr/2020:10:11:12 +0200"},
     {"32/Apr/2020:10:11:12 +0200", "00/Apr/2020:10:11:12 +0200", "03/Apr/2020:10:11:12 |0200"}},
    {"mon dd yyyy hh:miAM", {"Apr 03 2020 10:11PM"}, {"Apr 32 2020 10:11PM", "Apr 00 2020 10:11PM"}},
    {"mm/dd/yyyy", {"03/04/2020", "3/4/2020", "12/31/1999"},
     {"13/04/2020", "00/04/2020", "03/32/2020", "03/00/2020", "03/|4/2020", "03/04/20"}},
    {"yyyy.mm.dd", {"2020.04.03"}, {"2020.13.03", "2020.04.32", "2020.04.00"}},
    {"dd/mm/yyyy", {"13/04/2020", "31/12/2020"}, {"32/04/2020", "00/04/2020", "13/13/2020", "13/00/2020"}},
    {"dd.mm.yyyy", {"31.12.2023"}, {"32.12.2023", "31.13.2023", "00.12.2023"}},
    {"dd-mm-yyyy", {"03-04-2020"}, {"03-13-2020", "32-04-2020", "00-04-2020"}},
    {"dd mon yyyy", {"03 Apr 2020", "3 apr 2020"}, {"32 Apr 2020", "00 Apr 2020", "03 Apr 20"}},
    {"mon dd, yyyy", {"Apr 03, 2020"}, {"Apr 32, 2020", "Apr 0, 2020"}},
    {"hh24:mi:ss", {"10:11:12", "23:59:59"}, {"25:00:00", "10:60:00", "10:11:60"}},
    {"mon dd yyyy hh:mi:ss:fffAM", {"Apr 03 2020 10:11:12:123PM"},
     {"Apr 32 2020 10:11:12:123PM", "Apr 03 2020 10:11:12:12PM"}},
    {"mm-dd-yyyy", {"12-31-2020"}, {"13-31-2020", "12-32-2020", "00-31-2020"}},
    {"yyyy/mm/dd", {"2020/04/03"}, {"2020/13/03", "2020/04/32", "2020/04/00"}},
    {"yyyymmdd", {"20200403", "19991231"}, {"20201301", "20200432", "20200400", "20200003", "18991231", "2020043"}},
    {"yyyymmddhh24miss", {"20200403101112"}, {"20201303101112", "20200400101112", "20200432101112"}},
    {"dd mon yyyy hh24:mi:ss:fff", {"03 Apr 2020 10:11:12:123"},
     {"32 Apr 2020 10:11:12:123", "03 Apr 2020 25:11:12:123"}},
    {"hh24:mi:ss:fff", {"10:11:12:123"}, {"10:11:12:12", "10:61:12:123"}},
    {"hh24:mi:ss AM", {"12:30:00 PM"}, {"12:30:60 PM"}},
    {"yyyy-mm-dd hh24:mi:ss", {"2020-04-03 10:11:12", "2020-4-3 1:2:3"},
     {"2020-13-03 10:11:12", "2020-04-32 10:11:12", "2020-04-00 10:11:12", "2020-04-03 10:11:61"}},
    {"yyyy-mm-dd hh24:mi", {"2020-04-03 10:11"}, {"2020-00-03 10:11", "2020-04-03 10:60"}},
    {"yyyymmdd hh24:mi:ss", {"20200403 10:11:12"}, {"20201303 10:11:12", "20200400 10:11:12"}},
    {"yyyy-mm-dd hh24:mi:ss.f", {"2020-04-03 10:11:12.5"}, {"2020-04-32 10:11:12.5", "2020-04-03 10:11:12.55"}},
    {"yyyy-mm-dd hh24:mi:ss.ff", {"2020-04-03 10:11:12.50"}, {"2020-13-03 10:11:12.50", "2020-04-03 10:11:12.5"}},
    {"yyyy-mm-dd hh24:mi:ss.fff", {"2020-04-03 10:11:12.500"}, {"2020-04-00 10:11:12.500"}},
    {"yyyy-mm-ddThh24:mi:ss.fff", {"2020-04-03T10:11:12.500"},
     {"2020-04-32T10:11:12.500", "2020-04-03T10:11:12.5000"}},
    {"yyyy.mm.dd hh24:mi:ss.fff", {"2020.04.03 10:11:12.123"}, {"2020.04.32 10:11:12.123"}},
    {"yyyy mm dd hh24:mi:ss", {"2020 04 03 10:11:12"}, {"2020 13 03 10:11:12"}},
    {"mm/dd/yy", {"12/31/99"}, {"13/31/99", "12/32/99", "12/31/999"}},
    {"yy.mm.dd", {"99.12.31"}, {"99.12.32", "99.00.31"}},
    {"dd/mm/yy", {"31/12/99"}, {"31/13/99", "00/12/99"}},
    {"dd.mm.yy", {"31.12.99"}, {"32.12.99"}},
    {"dd-mm-yy", {"31-12-99"}, {"31-00-99"}},
    {"dd mon yy", {"03 Apr 20"}, {"32 Apr 20"}},
    {"mon dd, yy", {"Apr 03, 20"}, {"Apr 00, 20"}},
    {"mm-dd-yy", {"12-31-99"}, {"13-31-99", "12-00-99"}},
    {"yy/mm/dd", {"99/12/31"}, {"99/12/32"}},
    {"yymmdd", {"991231", "200403"}, {"991331", "991232", "991200", "990031"}},
    {"yyyymm", {"202004"}, {"202013", "202000"}},
    {"yyyy-mm", {"2020-04", "2020-4"}, {"2020-13", "2020-00"}},
    {"mm/dd/yy hh:mi:ss AM", {"12/31/99 10:11:12 PM"}, {"13/31/99 10:11:12 PM"}},
    {"yyyy-mm-dd", {"2020-04-03", "2020-4-3", "2020-02-29"},
     {"2020-13-01", "2020-00-10", "2020-12-32", "2020-12-00", "2020-12-|1", "2020-12-3|"}},
    {"dd/mm/yyyy hh24:mi:ss", {"31/12/2020 23:59:59"}, {"32/12/2020 10:11:12", "31/12/2020 10:60:00"}},
    {"mm.dd.yyyy hh24.mi.ss", {"12.31.2020 10.11.12"}, {"13.31.2020 10.11.12"}},
    {"yyyy/mm/dd hh24:mi", {"2020/04/03 10:11"}, {"2020/04/00 10:11"}},
    {"dd/mm/yyyy hh24:mi", {"03/04/2020 10:11"}, {"03/13/2020 10:11"}},
    {"dd-mon-yy", {"03-Apr-20"}, {"32-Apr-20", "00-Apr-20"}},
    {"yyyy/mm/dd AM hh:mi:ss", {"2020/04/03 PM 10:11:12"}, {"2020/13/03 PM 10:11:12"}},
    {"yyyy-mm-dd AM hh:mi:ss", {"2020-04-03 PM 10:11:12"}, {"2020-04-32 PM 10:11:12"}},
    {"yyyy-mm-dd-hh24.mi.ss.ffffff", {"2020-04-03-10.11.12.123456"}, {"2020-04-03-10.11.12.12345"}},
    {"yyyy-mm-dd hh24:mi:ss.ffffff", {"2020-04-03 10:11:12.123456"}, {"2020-04-00 10:11:12.123456"}},
    {"yyyy-mm-dd hh24:mi:ss.fffffff", {"2020-04-03 10:11:12.1234567"}, {"2020-13-03 10:11:12.1234567"}},
    {"yyyy-mm-dd hh24:mi:ss.fffffffff", {"2020-04-03 10:11:12.123456789"}, {"2020-04-03 10:11:12.12345678"}},
    {"yyyy-mm-dd hh24:mi:ss.fffffff TZR", {"2020-04-03 10:11:12.1234567 +05:00", "2020-04-03 10:11:12.1234567 -0500"},
     {"2020-04-03 10:11:12.1234567 |05:00", "2020-04-32 10:11:12.1234567 +05:00"}},
    {"yyyy-mm-dd hh24:mi:ss.ffffffTZR", {"2020-04-03 10:11:12.123456+05:00"},
     {"2020-04-03 10:11:12.123456|05:00", "2020-04-00 10:11:12.123456+05:00"}},
    {"dy, dd mon yyyy", {"Tue, 03 Mar 2020"}, {"Tue, 32 Mar 2020"}},
    {"dy, dd mon yyyy hh24:mi:ss TZR", {"Tue, 03 Mar 2020 10:11:12 +0100"},
     {"Tue, 00 Mar 2020 10:11:12 +0100", "Tue, 03 Mar 2020 10:11:12 |0100"}},
    {"dy mon dd yyyy hh24:mi:ss GMTTZR", {"Tue Mar 03 2020 10:11:12 GMT+0100"},
     {"Tue Mar 32 2020 10:11:12 GMT+0100", "Tue Mar 03 2020 10:11:12 UTC+0100"}},
    {"dy mon dd hh24:mi:ss TZR yyyy", {"Tue Mar 03 10:11:12 +0100 2020"}, {"Tue Mar 00 10:11:12 +0100 2020"}},
    {"ISODate", {"ISODate(\"2020-04-03T10:11:12.123Z\")", "isodate(x)"}, {"Date(\"2020-04-03\")"}},
    {"yyyy-mm-dd hh24:mi:ssTZR", {"2020-04-03 10:11:12+05:30"}, {"2020-04-32 10:11:12+05:30"}},
    {"yyyy-mm-dd hh24:mi:ssZ", {"2020-04-03 10:11:12Z"}, {"2020-04-00 10:11:12Z"}},
    {"yyyy-mm-ddThh24:mi:ssZ", {"2020-04-03T10:11:12Z", "2020-04-03t10:11:12z"}, {"2020-13-03T10:11:12Z"}},
    {"yyyy-mm-ddThh24:mi:ss.fffZ", {"2020-04-03T10:11:12.123Z"}, {"2020-04-03T10:11:12.12Z"}},
    {"yyyy-mm-ddThh24:mi:ss.ffffffZ", {"2020-04-03T10:11:12.123456Z"}, {"2020-04-32T10:11:12.123456Z"}},
    {"yyyy-mm-ddThh24:mi:ss.ffffff", {"2020-04-03T10:11:12.123456"}, {"2020-04-03T10:11:12.123456Z"}},
    {"yyyy-mm-ddThh24:mi:ss", {"2020-04-03T10:11:12"}, {"2020-04-03T25:11:12", "2020-04-00T10:11:12"}},
    {"yyyy-mm-ddThh24:mi:ssTZR", {"2020-04-03T10:11:12+02:00"},
     {"2020-04-03T10:11:12|02:00", "2020-13-03T10:11:12+02:00"}},
    {"yyyy-mm-ddThh24:mi:ss.fffTZR", {"2020-04-03T10:11:12.123+02:00"}, {"2020-04-00T10:11:12.123+02:00"}},
    {"dd.mm.yyyy.", {"31.12.2020."}, {"32.12.2020."}},
    {"dd.mm.yyyy. hh24:mi:ss", {"31.12.2020. 10:11:12"}, {"31.13.2020. 10:11:12"}},
    {"dd.mm.yyyy hh24:mi:ss", {"31.12.2020 10:11:12"}, {"00.12.2020 10:11:12"}},
    {"yyyy/mm/dd hh24:mi:ss", {"2020/04/03 10:11:12"}, {"2020/04/32 10:11:12"}},
    {"mm/dd/yy hh24:mi:ss", {"12/31/99 23:59:59"}, {"13/31/99 23:59:59"}},
    {"yy-mm-dd hh24:mi", {"20-04-03 10:11"}, {"20-04-32 10:11"}},
    {"mm/dd/yyyy hh:mi:ss AM", {"12/31/2020 10:11:12 PM"}, {"12/00/2020 10:11:12 PM"}},
    {"dd/mm/yyyy hh:mi:ss AM", {"31/12/2020 10:11:12 PM"}, {"31/00/2020 10:11:12 PM"}},
    {"mm/dd/yy hh:mi AM", {"12/31/99 10:11 PM"}, {"12/32/99 10:11 PM"}},
    {"dd/mm/yyyy hh24.mi", {"31/12/2020 10.11"}, {"31/12/2020 10.61"}},
    {"yyyy_mm_dd_hh24:mi:ss", {"2020_04_03_10:11:12"}, {"2020_04_00_10:11:12"}},
    {"yyyy_mm_dd hh24:mi:ss", {"2020_04_03 10:11:12"}, {"2020_13_03 10:11:12"}},
    {"yyyy_mm_dd hh24_mi_ss", {"2020_04_03 10_11_12"}, {"2020_04_32 10_11_12"}},
    {"yyyy:mm:dd", {"2020:04:03"}, {"2020:04:00"}},
    {"yyyy:mm:dd hh24:mi:ss", {"2020:04:03 10:11:12"}, {"2020:13:03 10:11:12"}},
    {"yyyy:mm:dd hh24:mi:ssTZR", {"2020:04:03 10:11:12+02:00"}, {"2020:04:03 10:11:12|02:00"}},
    {"yyyy-mm-dd hh24:mi:ss UTC", {"2020-04-03 10:11:12 UTC"}, {"2020-04-03 10:11:12 GMT"}},
    {"Excel Time", {"0.5", "0.25"}, {"1.5", "0,5"}},
    {"Excel Date", {"43921", "1"}, {"123456", "43921.5"}},
    {"Excel DateTime", {"43922.5", "43922."}, {"123456.5", "43922,5"}},
};

TEST(DateDetection, EveryLayoutTakesItsValuesAndRefusesNearMisses)
{
    // The table is a single shared instance, the same one the parsers' choice lists and
    // conversions walk.
    const auto& table = TDateLayoutTable::Instance();
    TDateFormatDetector detector;
    std::string buffer;
    // One flag per table index, set when a row reaches it, so layouts without rows can be reported
    // afterwards.
    std::vector<bool> covered(static_cast<std::size_t>(table.Count()), false);
    for (const auto& row : kLayoutRows) {
        SCOPED_TRACE(row.layout);
        const int index = table.IndexOf(row.layout);
        // A layout name not in the table ends the whole test here, since ASSERT returns from the
        // test body.
        ASSERT_GE(index, 0);
        covered[static_cast<std::size_t>(index)] = true;
        for (const auto value : row.matches)
            EXPECT_TRUE(detector.Match(index, PrepareDateSubject(value, buffer))) << value;
        for (const auto value : row.misses)
            EXPECT_FALSE(detector.Match(index, PrepareDateSubject(value, buffer))) << value;
    }
    // A layout added to the table needs its rows here.
    for (int i = 0; i < table.Count(); ++i) {
        EXPECT_TRUE(covered[static_cast<std::size_t>(i)]) << "no rows for " << table.At(i).layout;
        // IndexOf finds a name at a smaller index than i when the same layout appears twice.
        EXPECT_EQ(table.IndexOf(table.At(i).layout), i) << table.At(i).layout << " is in the table twice";
    }
}

TEST(DateDetection, LastNonEmptySampleValueDecides)
{
    TMysqlDateFormatParser parser;
    // Column 1 holds the values. Going from the last row up, "" and "n/a" are passed over, so
    // "2020-04-03" decides over the earlier "03/04/2020". The MySQL parser answers in its display
    // form.
    const TSampleRows rows = {{"1", "03/04/2020"}, {"2", "2020-04-03"}, {"3", ""}, {"4", "n/a"}};
    EXPECT_EQ(parser.DetectFromSample(rows, 1), "%Y-%m-%d");
    // The file variant does not pass over "n/a", so that last value decides and cannot be
    // detected.
    EXPECT_EQ(parser.DetectFromSampleForFile(rows, 1), "Cannot Detect");   // "n/a" is a value for files

    // "N/A" and a blank value are passed over too, so the check for "n/a" ignores case.
    EXPECT_EQ(parser.DetectFromSample({{"2020-04-03"}, {"N/A"}, {"  "}}, 0), "%Y-%m-%d");

    const TSampleRows undetectable = {{"2020-04-03"}, {"soon"}};
    // When the deciding value cannot be detected ("soon"), the result is the MySQL default form
    // rather than a form from an earlier row. An empty sample or a column index beyond the rows
    // (5) gives the same default.
    EXPECT_EQ(parser.DetectFromSample(undetectable, 0), "%Y-%m-%d %H:%i:%s");
    EXPECT_EQ(parser.DetectFromSample({}, 0), "%Y-%m-%d %H:%i:%s");
    EXPECT_EQ(parser.DetectFromSample(rows, 5), "%Y-%m-%d %H:%i:%s");
    // The file variant answers in layout names. An empty sample gives "CANNOT DETECT", while an
    // undetectable value above gave "Cannot Detect".
    EXPECT_EQ(parser.DetectFromSampleForFile({}, 0), "CANNOT DETECT");
    EXPECT_EQ(parser.DetectFromSampleForFile({{"x", "20200403"}}, 1), "yyyymmdd");
    EXPECT_EQ(parser.DetectDisplayFormat("soon"), "%Y-%m-%d %H:%i:%s");

    TPostgresDateFormatParser postgres;
    EXPECT_EQ(postgres.DetectFromSample(undetectable, 0), "YYYY-MM-DD HH24:MI:SS");
    // PostgreSQL display forms are upper case and quote the literal T between date and time.
    EXPECT_EQ(postgres.DetectDisplayFormat("2020-04-03T10:11:12"), "YYYY-MM-DD\"T\"HH24:MI:SS");
}

// display is what ToDisplayFormat gives for layout, and database is what ToDatabaseFormat gives
// for display.
struct FormCase {
    std::string_view layout, display, database;
};

// MySQL database forms move the AM marker to the end (%p) and drop the weekday (%w) and TZR.
// ISODate and the Excel names stay as their own display forms and map to fixed database forms.
constexpr FormCase kMysqlForms[] = {
    {"yyyy-mm-dd hh24:mi:ss", "%Y-%m-%d %H:%i:%s", "%Y-%m-%d %H:%i:%s"},
    {"yyyy-mm-dd hh24:mi:ss.fff", "%Y-%m-%d %H:%i:%s.%f", "%Y-%m-%d %H:%i:%s.%f"},
    {"dd mon yyyy", "%d %M %Y", "%d %M %Y"},
    {"yyyy/mm/dd AM hh:mi:ss", "%Y/%m/%d %p %h:%i:%s", "%Y/%m/%d %h:%i:%s %p"},
    {"dy, dd mon yyyy hh24:mi:ss TZR", "%w, %d %M %Y %H:%i:%s TZR", "%d %M %Y %H:%i:%s"},
    {"dy mon dd hh24:mi:ss TZR yyyy", "%w %M %d %H:%i:%s TZR %Y", "%M %d %H:%i:%s %Y"},
    {"yyyymmddhh24miss", "%Y%m%d%H%i%s", "%Y%m%d%H%i%s"},
    {"ISODate", "ISODate", "%Y-%m-%dT%H:%i:%s.%f"},
    {"Excel DateTime", "Excel DateTime", "%Y-%m-%d %H:%i:%s"},
    {"Excel Date", "Excel Date", "%Y-%m-%d"},
    {"Excel Time", "Excel Time", "%H:%i:%s"},
    {"yy-mm-dd hh24:mi", "%y-%m-%d %H:%i", "%y-%m-%d %H:%i"},
};

// PostgreSQL display forms upper-case the layout, the special names included. "Cannot Detect"
// passes through to both forms as "CANNOT DETECT".
constexpr FormCase kPostgresForms[] = {
    {"yyyy-mm-dd hh24:mi:ss", "YYYY-MM-DD HH24:MI:SS", "YYYY-MM-DD HH24:MI:SS"},
    {"yyyy-mm-dd hh24:mi:ss.fff", "YYYY-MM-DD HH24:MI:SS.MS", "YYYY-MM-DD HH24:MI:SS.MS"},
    {"yyyy-mm-dd hh24:mi:ss.ffffff", "YYYY-MM-DD HH24:MI:SS.US", "YYYY-MM-DD HH24:MI:SS.US"},
    {"yyyy-mm-ddThh24:mi:ss.fff", "YYYY-MM-DD\"T\"HH24:MI:SS.MS", "YYYY-MM-DD\"T\"HH24:MI:SS.MS"},
    {"yyyy-mm-ddThh24:mi:ss.fffTZR", "YYYY-MM-DD\"T\"HH24:MI:SS.MSTZR", "YYYY-MM-DD\"T\"HH24:MI:SS.MS"},
    {"dy, dd mon yyyy", "DY, DD MON YYYY", "DY, DD MON YYYY"},
    {"ISODate", "ISODATE", "YYYY-MM-DD\"T\"HH24:MI:SS.MS"},
    {"Excel DateTime", "EXCEL DATETIME", "YYYY-MM-DD HH24:MI:SS"},
    {"Excel Date", "EXCEL DATE", "YYYY-MM-DD"},
    {"Excel Time", "EXCEL TIME", "HH24:MI:SS"},
    {"Cannot Detect", "CANNOT DETECT", "CANNOT DETECT"},
};

// The database check starts from the expected display form, not the computed one, so a wrong
// display form does not also hide a wrong database form.
void ExpectForms(TDateFormatParser& parser, const FormCase* begin, const FormCase* end)
{
    for (const auto* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->layout);
        EXPECT_EQ(parser.ToDisplayFormat(c->layout), c->display);
        EXPECT_EQ(parser.ToDatabaseFormat(c->display, TFieldType::ftDateTime), c->database);
    }
}

TEST(DateFormats, DisplayAndDatabaseForms)
{
    TMysqlDateFormatParser mysql;
    ExpectForms(mysql, std::begin(kMysqlForms), std::end(kMysqlForms));
    TPostgresDateFormatParser postgres;
    ExpectForms(postgres, std::begin(kPostgresForms), std::end(kPostgresForms));
}

// Stored session formats are display forms; the statement builder turns them into database
// forms again at every run, so neither step may change a form already converted.
TEST(DateFormats, ConvertingAStoredFormAgainLeavesItUnchanged)
{
    TMysqlDateFormatParser mysql;
    TPostgresDateFormatParser postgres;
    TDateFormatParser plain;
    for (TDateFormatParser* parser : {static_cast<TDateFormatParser*>(&mysql),
                                      static_cast<TDateFormatParser*>(&postgres), &plain}) {
        const auto& table = TDateLayoutTable::Instance();
        for (int i = 0; i < table.Count(); ++i) {
            const std::string& layout = table.At(i).layout;
            SCOPED_TRACE(layout);
            const std::string display = parser->ToDisplayFormat(layout);
            const std::string database = parser->ToDatabaseFormat(display, TFieldType::ftDateTime);
            // A display form passed in again must come back unchanged.
            EXPECT_EQ(parser->ToDisplayFormat(display), display);
            // Going straight from layout to database form must agree with going through the
            // display form.
            EXPECT_EQ(parser->ToDatabaseFormat(layout, TFieldType::ftDateTime), database);
            // A database form passed in again must come back unchanged.
            EXPECT_EQ(parser->ToDatabaseFormat(database, TFieldType::ftDateTime), database);
        }
    }
}

TEST(DateFormats, ChoiceListIsAutoDetectThenEveryLayout)
{
    TMysqlDateFormatParser parser;
    const auto& choices = parser.FormatChoices();
    // Auto Detect comes first, then display forms in table order, the last being Excel DateTime. A
    // layout added to the table changes this count and the count at the matcher test.
    ASSERT_EQ(choices.size(), 89u);
    EXPECT_EQ(choices[0], "Auto Detect");
    EXPECT_EQ(choices[1], "%d/%M/%Y:%H:%i:%s TZR");
    EXPECT_EQ(choices[3], "%m/%d/%Y");
    EXPECT_EQ(choices[88], "Excel DateTime");
}

struct ValueCase {
    std::string_view value, format, expected;
};

constexpr ValueCase kMysqlValues[] = {
    {"2020-04-03 10:11:12.0000007", "yyyy-mm-dd hh24:mi:ss.fffffff", "2020-04-03 10:11:12.000000"},
    // The stored display form is shared by every fraction length; the value picks its layout.
    {"2020-04-03 10:11:12.1234567", "%Y-%m-%d %H:%i:%s.%f", "2020-04-03 10:11:12.123456"},
    {"2020-04-03 10:11:12.123456", "%Y-%m-%d %H:%i:%s.%f", "2020-04-03 10:11:12.123456"},
    {"2020-04-03 10:11:12.1234567 +05:00", "%Y-%m-%d %H:%i:%s.%f TZR", "2020-04-03 10:11:12.123456"},
    {"43922.5", "Excel DateTime", "2020-04-01 12:00:00"},
    {"43921", "Excel Date", "2020-03-31"},
    {"0.5", "Excel Time", "12:00:00"},
    {"\"43921\"", "Excel Date", "2020-03-31"},
    {"2020/04/03 PM 10:11:12", "%Y/%m/%d %p %h:%i:%s", "2020/04/03 10:11:12 PM"},
    {"Tue Mar 03 10:11:12 +0100 2020", "dy mon dd hh24:mi:ss TZR yyyy", "Mar 03 10:11:12 2020"},
    {"Tue, 03 Mar 2020 10:11:12 +0100", "%w, %d %M %Y %H:%i:%s TZR", "03 Mar 2020 10:11:12"},
    {"03/Apr/2020:10:11:12 +0200", "dd/mon/yyyy:hh24:mi:ss TZR", "03/Apr/2020:10:11:12"},
    {"Tue Mar 03 2020 10:11:12 GMT+0100", "dy mon dd yyyy hh24:mi:ss GMTTZR", "Mar 03 2020 10:11:12"},
    {"2020-04-03 10:11:12+05", "yyyy-mm-dd hh24:mi:ssTZR", "2020-04-03 10:11:12"},
    {"ISODate(\"2020-04-03T10:11:12.123Z\")", "ISODate", "2020-04-03T10:11:12.123"},
    {"ISODate(\"2020-04-03T10:11:12.123+02:00\")", "detect per record", "2020-04-03T10:11:12.123"},
    {"ISODate(\"2020-04-03T10:11:12.123\")", "ISODate", "2020-04-03T10:11:12.123"},
    {"03/04/2020", "DETECT PER RECORD", "03/04/2020"},
    {"2020-04-03", "%Y-%m-%d", "2020-04-03"},
    {"", "%Y-%m-%d", ""},
    {"anything", "%d.%m.%Y own form", "anything"},
};

TEST(DateValues, MysqlFormatValue)
{
    TMysqlDateFormatParser parser;
    for (const auto& c : kMysqlValues) {
        SCOPED_TRACE(c.value);
        // FormatValue returns text for the database's string-to-date function, not a parsed date.
        EXPECT_EQ(parser.FormatValue(c.value, c.format), c.expected);
    }
}

// Unlike MySQL, PostgreSQL keeps seven fraction digits and the weekday. The zone is still removed,
// a quoted literal such as UTC is kept, and "infinity" passes through.
constexpr ValueCase kPostgresValues[] = {
    {"43922.5", "EXCEL DATETIME", "2020-04-01 12:00:00"},
    {"ISODate(\"2020-04-03T10:11:12.123Z\")", "ISODATE", "2020-04-03T10:11:12.123"},
    {"2020-04-03 10:11:12.1234567 +05:00", "yyyy-mm-dd hh24:mi:ss.fffffff TZR", "2020-04-03 10:11:12.1234567"},
    {"Tue, 03 Mar 2020 10:11:12 +0100", "DY, DD MON YYYY HH24:MI:SS TZR", "Tue, 03 Mar 2020 10:11:12"},
    {"2020-04-03 10:11:12 UTC", "YYYY-MM-DD HH24:MI:SS U\"T\"C", "2020-04-03 10:11:12 UTC"},
    {"infinity", "YYYY-MM-DD", "infinity"},
};

TEST(DateValues, PostgresFormatValue)
{
    TPostgresDateFormatParser parser;
    for (const auto& c : kPostgresValues) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(parser.FormatValue(c.value, c.format), c.expected);
    }
}

TEST(DateValues, SerialOutsideTheCalendarIsAnError)
{
    TMysqlDateFormatParser parser;
    // A serial far past the calendar is refused, and the message shows the serial in
    // floating-point text.
    EXPECT_THAT([&] { parser.FormatValue("99999999", "Excel Date"); },
                ThrowsMessage<EConvertError>(StrEq("'1e+08' is not a valid date and time")));
}

TEST(DateValues, MysqlRefusesDatesItCannotHold)
{
    TMysqlDateFormatParser parser;
    // Each value is refused with the same message by FormatValue, even under "detect per record",
    // and by ParseValue.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"infinity", "Date value 'infinity' cannot be stored: MySQL has no infinite dates"},
        {"-infinity", "Date value '-infinity' cannot be stored: MySQL has no infinite dates"},
        {"0044-03-15 BC", "Date value '0044-03-15 BC' cannot be stored: MySQL holds no dates before the year 1"},
        {"10000-01-01 00:00:00", "Date value '10000-01-01 00:00:00' cannot be stored: MySQL holds the years 1 to 9999 only"},
    };
    for (const auto& [value, message] : cases) {
        SCOPED_TRACE(value);
        EXPECT_THAT([&] { parser.FormatValue(value, "detect per record"); },
                    ThrowsMessage<EConvertError>(StrEq(std::string(message))));
        EXPECT_THAT([&] { parser.ParseValue(value, "yyyy-mm-dd"); },
                    ThrowsMessage<EConvertError>(StrEq(std::string(message))));
    }
    // The years 1 and 9999 are the accepted bounds, down to the last second of 9999.
    EXPECT_EQ(parser.FormatValue("0001-01-01", "%Y-%m-%d"), "0001-01-01");
    EXPECT_EQ(parser.FormatValue("9999-12-31 23:59:59", "%Y-%m-%d %H:%i:%s"), "9999-12-31 23:59:59");
}

struct ParseCase {
    std::string_view value, format;
    // TDateTime is built from year, month and day, then optionally hour, minute, second and
    // microseconds; ".5" expects 500000.
    TDateTime expected;
};

// A two-digit year "20" expects 2020, a layout without a day expects the 1st, and a full month
// name such as "March" fits mon. "12:30:00 AM" expects 00:30 and a lowercase "pm" adds twelve
// hours. A clock-only layout expects 1900-01-01, while Excel Time expects 1899-12-30.
const ParseCase kParseCases[] = {
    {"03/04/20", "mm/dd/yy", {2020, 3, 4}},
    {"12:30:00 PM", "hh24:mi:ss AM", {1900, 1, 1, 12, 30, 0}},
    {"12:30:00 AM", "hh24:mi:ss AM", {1900, 1, 1, 0, 30, 0}},
    {"01:30:00 pm", "hh24:mi:ss AM", {1900, 1, 1, 13, 30, 0}},
    {"04/03/2020 10:11:12 PM", "mm/dd/yyyy hh:mi:ss AM", {2020, 4, 3, 22, 11, 12}},
    {"19991231", "yyyymmdd", {1999, 12, 31}},
    {"20200403101112", "yyyymmddhh24miss", {2020, 4, 3, 10, 11, 12}},
    {"20200403 10:11:12", "yyyymmdd hh24:mi:ss", {2020, 4, 3, 10, 11, 12}},
    {"200403", "yymmdd", {2020, 4, 3}},
    {"202004", "yyyymm", {2020, 4, 1}},
    {"2020-04-03 10:11:12.5", "yyyy-mm-dd hh24:mi:ss.f", {2020, 4, 3, 10, 11, 12, 500000}},
    {"2020-04-03 10:11:12.25", "yyyy-mm-dd hh24:mi:ss.ff", {2020, 4, 3, 10, 11, 12, 250000}},
    {"2020-04-03 10:11:12.007", "yyyy-mm-dd hh24:mi:ss.fff", {2020, 4, 3, 10, 11, 12, 7000}},
    {"2020-04-03 10:11:12.000007", "yyyy-mm-dd hh24:mi:ss.ffffff", {2020, 4, 3, 10, 11, 12, 7}},
    {"2020-04-03 10:11:12.1234567", "yyyy-mm-dd hh24:mi:ss.fffffff", {2020, 4, 3, 10, 11, 12, 123456}},
    {"2020-04-03 10:11:12.123456", "%Y-%m-%d %H:%i:%s.%f", {2020, 4, 3, 10, 11, 12, 123456}},
    {"03 Apr 2020", "dd mon yyyy", {2020, 4, 3}},
    {"March 03, 2020", "mon dd, yyyy", {2020, 3, 3}},
    {"2020-04-03 10:11:12+05:30", "yyyy-mm-dd hh24:mi:ssTZR", {2020, 4, 3, 10, 11, 12}},
    {"20-04-03 10:11", "yy-mm-dd hh24:mi", {2020, 4, 3, 10, 11, 0}},
    {"43922.5", "Excel DateTime", {2020, 4, 1, 12, 0, 0}},
    {"0.25", "Excel Time", {1899, 12, 30, 6, 0, 0}},
    {"ISODate(\"2020-04-03T10:11:12.123Z\")", "ISODate", {2020, 4, 3, 10, 11, 12, 123000}},
    {"2020-04-03", "YYYY-MM-DD", {2020, 4, 3}},
};

TEST(DateValues, ParseValueTakesValuesApart)
{
    TPostgresDateFormatParser parser;
    TMysqlDateFormatParser mysql;
    for (const auto& c : kParseCases) {
        SCOPED_TRACE(c.value);
        // Forms starting with "%" are MySQL display forms and go to the MySQL parser. Everything
        // else, table layouts and upper-case PostgreSQL forms alike, goes to the PostgreSQL
        // parser.
        TDateFormatParser& used = c.format.starts_with("%") ? static_cast<TDateFormatParser&>(mysql) : parser;
        EXPECT_EQ(used.ParseValue(c.value, c.format), c.expected);
    }
}

TEST(DateValues, ParseValueRefusesWhatItCannotRead)
{
    TDateFormatParser parser;
    // The two messages differ: a value that fits the layout but is no real date, such as February
    // 30, hour 24 or an unknown month name, "is not a valid date and time". A value whose shape
    // fails the layout, like month 13 under mm, "does not match".
    EXPECT_THAT([&] { parser.ParseValue("2020-02-30", "yyyy-mm-dd"); },
                ThrowsMessage<EConvertError>(StrEq("'2020-02-30' is not a valid date and time")));
    EXPECT_THAT([&] { parser.ParseValue("24:00:00", "hh24:mi:ss"); },
                ThrowsMessage<EConvertError>(StrEq("'24:00:00' is not a valid date and time")));
    EXPECT_THAT([&] { parser.ParseValue("13/04/2020", "mm/dd/yyyy"); },
                ThrowsMessage<EConvertError>(StrEq("'13/04/2020' does not match the date format mm/dd/yyyy")));
    EXPECT_THAT([&] { parser.ParseValue("03 Foo 2020", "dd mon yyyy"); },
                ThrowsMessage<EConvertError>(StrEq("'03 Foo 2020' is not a valid date and time")));
}

TEST(DateLocale, LocalNamesAreTranslatedForTheDatabase)
{
    // The translator takes twelve local month abbreviations, then the local AM and PM words.
    const TDateLocaleTranslator german({"Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt",
                                        "Nov", "Dez"},
                                       "vorm.", "nachm.");
    // Lookup ignores case. English full names still resolve ("december" gives 12), and an unknown
    // name gives 0.
    EXPECT_EQ(german.MonthNumber("mär"), 3);
    EXPECT_EQ(german.MonthNumber("DEZ"), 12);
    EXPECT_EQ(german.MonthNumber("december"), 12);
    EXPECT_EQ(german.MonthNumber("xyz"), 0);
    std::string value = "03 Mai 2020 10:11:12 nachm.";
    EXPECT_TRUE(german.TranslateMonthNames(value));
    EXPECT_TRUE(german.HasLocalAmPm(value));
    german.TranslateAmPm(value);
    // Both rewrites together turn the local month and PM word into "may" and "PM".
    EXPECT_EQ(value, "03 may 2020 10:11:12 PM");

    // The process runs in the C locale here; the environment's names are the English ones.
    const TDateLocaleTranslator environment;
    EXPECT_EQ(environment.MonthNumber("Jun"), 6);
    // The English PM is not counted as a local marker, since it needs no translation.
    EXPECT_FALSE(environment.HasLocalAmPm("10:11:12 PM"));
}

TEST(DateNulls, OldMarkerDatesAreRealDatesUnlessConfigured)
{
    // Configuration is process-wide. Only EXPECT checks follow, so the restore at the end always
    // runs.
    const TAppConfig saved = AppConfig();
    TAppConfig config = saved;
    config.legacyNullDates = false;
    SetAppConfig(config);
    // With legacyNullDates off, empty text, dashes, NULL, N/A and all-zero dates still count as
    // null, while old marker dates such as 1899-12-31 are real dates.
    for (const auto value : {"", " - ", "--", "NULL", "N/A", "0000-00-00 00:00:00.0", "00-00-0000", "0/0/0 0:0:0.0"})
        EXPECT_TRUE(IsNullDate(value)) << value;
    for (const auto value : {"1899-12-31", "1900-01-01 00:00:00", "2020-04-03"})
        EXPECT_FALSE(IsNullDate(value)) << value;
    config.legacyNullDates = true;
    SetAppConfig(config);
    // With the setting on, 1899-12-31 and 1900-01-01, with or without a midnight time, also count
    // as null.
    for (const auto value : {"1899-12-31", "1899-12-31 00:00:00", "1900-01-01", "1900-01-01 00:00:00"})
        EXPECT_TRUE(IsNullDate(value)) << value;
    EXPECT_FALSE(IsNullDate("2020-04-03"));
    SetAppConfig(saved);
}

TEST(DateParserRegistry, VariantsAreCreatedByName)
{
    // A built qualified name and a literal unit-qualified name must both create an instance usable
    // as TDateFormatParser.
    EXPECT_NE(TRttiUtil::CreateAs<TDateFormatParser>(QualifiedClassName("Postgres", "DateFormatParser"),
                                                     "TDateFormatParser"),
              nullptr);
    auto mysql = TRttiUtil::CreateAs<TDateFormatParser>("UMysqlDateFormatParser.TMysqlDateFormatParser",
                                                        "TDateFormatParser");
    ASSERT_NE(mysql, nullptr);
    // This is the same default form DetectFromSample falls back to when it cannot detect.
    EXPECT_EQ(mysql->DefaultFormat(), "%Y-%m-%d %H:%i:%s");
}

TEST(DateMatcher, SuggestsFormatsForDateColumnsOnly)
{
    TMysqlDateFormatParser parser;
    // The matcher takes a parser factory and a column-type lookup, and only suggests for columns
    // the lookup types as dates.
    TTableDateFormatMatcher matcher([&] { return &parser; }, [](const std::string& name) {
        return name == "born" ? TFieldType::ftDate : TFieldType::ftWideString;
    });
    const TSampleRows rows = {{"x", "03/04/2020"}};
    EXPECT_EQ(matcher.SuggestFormat("born", 1, rows), "%m/%d/%Y");
    EXPECT_EQ(matcher.SuggestFormat("name", 1, rows), "");
    // The choices come from the supplied parser, so they match its own list of 89.
    EXPECT_EQ(matcher.FormatChoices().size(), 89u);

    TTableStruct structure;
    structure.FieldTypes["born"] = TFieldType::ftDateTime;
    // Built from a structure whose only date column is "born"; no database is named, so
    // suggestions come as plain layout names.
    TTableDateFormatMatcher onStructure(structure);
    EXPECT_EQ(onStructure.SuggestFormat("born", 1, rows), "mm/dd/yyyy");   // no database type: plain parser
    EXPECT_EQ(onStructure.SuggestFormat("name", 1, rows), "");

    // A default matcher has no parser, so it gives no suggestion for any column and an empty
    // choice list.
    TDateFormatMatcher plain;
    EXPECT_EQ(plain.SuggestFormat("born", 1, rows), "");
    EXPECT_TRUE(plain.FormatChoices().empty());
}

}  // namespace
}  // namespace corvantis
