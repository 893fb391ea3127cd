/*
 * Builds SQL text, for PostgreSQL and for MySQL or MariaDB, that turns a column's value into one
 * canonical text on either server, then hashes and sums those texts so a source and a destination
 * table can be compared by two numbers per column or by one number per row. CanonKindOf picks the
 * comparison from the source and destination types. PgCanonicalText and MyCanonicalText expand
 * that kind into each server's expression, and the fingerprint functions wrap those expressions in
 * counts and MD5 sums. Floats outside a plain-notation range go through NumberCanon, which writes
 * one digit-and-exponent routine in either server's SQL from a table of function patterns.
 */
#include "dialect/UFingerprintSql.h"

#include "db/UPgTypeTable.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace corvantis {

namespace {

// A linear search, since each table holds only a few entries.
template <std::size_t N>
bool OneOf(std::string_view value, const std::array<std::string_view, N>& choices)
{
    return std::find(choices.begin(), choices.end(), value) != choices.end();
}

constexpr std::array<std::string_view, 6> kMyIntegerTypes = {"tinyint", "smallint", "mediumint", "int", "bigint", "year"};
constexpr std::array<std::string_view, 2> kMyFloatTypes = {"float", "double"};
constexpr std::array<std::string_view, 3> kMyDateTypes = {"date", "datetime", "timestamp"};

// bit counts as a number, so a Boolean comparison reads it through column + 0 rather than as text.
bool MyIsNumber(const std::string& type)
{
    return OneOf(type, kMyIntegerTypes) || OneOf(type, kMyFloatTypes) || type == "decimal" || type == "bit";
}

bool PgIsInteger(unsigned oid)
{
    return oid == pg_oid::kInt2 || oid == pg_oid::kInt4 || oid == pg_oid::kInt8 || oid == pg_oid::kOid ||
           oid == pg_oid::kXid;
}

bool PgIsFloat(unsigned oid) { return oid == pg_oid::kFloat4 || oid == pg_oid::kFloat8; }

bool PgIsNumber(unsigned oid)
{
    return PgIsInteger(oid) || PgIsFloat(oid) || oid == pg_oid::kNumeric || oid == pg_oid::kMoney;
}

bool PgIsDateTime(unsigned oid)
{
    return oid == pg_oid::kDate || oid == pg_oid::kTimestamp || oid == pg_oid::kTimestampTz;
}

// Sign, significant digits and exponent of a number's text in plain or exponent notation
// ("0.00015", "1.5e-04", "1.5e-4" all give "15e-3"); zero in any form gives "0". The two servers
// write doubles with the same shortest digits but in different notations, so only this form is
// the same on both.
struct TNumberTextFunctions {
    // Each field is a Fill pattern: '@' takes the first argument and '#' the second, which only
    // concat and choose use.
    std::string_view stripMinus, isNegative, beforeE, exponent, beforePoint, afterPoint;
    std::string_view concat, trimLeadingZeros, trimTrailingZeros, length, choose;
};

// Substitutes character by character, so a pattern can hold no literal '@' or '#'. For example,
// Fill("length(@)", "x") gives "length(x)".
std::string Fill(std::string_view pattern, const std::string& a, const std::string& b = {})
{
    std::string result;
    for (const char c : pattern) {
        if (c == '@')
            result += a;
        else if (c == '#')
            result += b;
        else
            result += c;
    }
    return result;
}

// The result reads as 0.<significant> times ten to the power. For "0.00015": whole is "0", digits
// is "000015", significant is "15", and power = 1 - 6 + 2 + 0 = -3, giving "15e-3". For "1.5e-04":
// whole is "1", digits is "15", and power = 1 - 2 + 2 - 4 = -3, giving the same text.
std::string NumberCanon(const TNumberTextFunctions& f, const std::string& text)
{
    const std::string absolute = Fill(f.stripMinus, text);
    const std::string mantissa = Fill(f.beforeE, absolute);
    const std::string exponent = Fill(f.exponent, absolute);
    const std::string whole = Fill(f.beforePoint, mantissa);
    const std::string digits = Fill(f.concat, whole, Fill(f.afterPoint, mantissa));
    // Leading zeros are removed first so the length in power counts only them; an all-zero text
    // ends up empty here.
    const std::string significant = Fill(f.trimTrailingZeros, Fill(f.trimLeadingZeros, digits));
    const std::string power = "(" + Fill(f.length, whole) + " - " + Fill(f.length, digits) + " + " +
                              Fill(f.length, Fill(f.trimLeadingZeros, digits)) + " + " + exponent + ")";
    // An empty significant part means zero in any form, so "-0.0" gives "0" without its sign.
    return Fill(f.choose, significant + " = ''",
                Fill(f.concat, Fill(f.isNegative, text), Fill(f.concat, significant, Fill(f.concat, "'e'", power))));
}

// split_part returns the whole text when the separator is missing, so a number without 'e' is its
// own mantissa and its exponent falls back to 0 through nullif and coalesce.
constexpr TNumberTextFunctions kPgNumberText = {
    "ltrim(@, '-')",
    "case when left(@, 1) = '-' then '-' else '' end",
    "split_part(@, 'e', 1)",
    "coalesce(nullif(split_part(@, 'e', 2), ''), '0')::int",
    "split_part(@, '.', 1)",
    "split_part(@, '.', 2)",
    "(@ || #)",
    "ltrim(@, '0')",
    "rtrim(@, '0')",
    "length(@)",
    "case when @ then '0' else (#)::text end",
};

// substring_index with -1 returns the whole text when the separator is missing, so the fraction
// and the exponent are guarded with locate to give '' and 0.
constexpr TNumberTextFunctions kMyNumberText = {
    "trim(leading '-' from @)",
    "if(left(@, 1) = '-', '-', '')",
    "substring_index(@, 'e', 1)",
    "if(locate('e', @) > 0, cast(substring_index(@, 'e', -1) as signed), 0)",
    "substring_index(@, '.', 1)",
    "if(locate('.', @) > 0, substring_index(@, '.', -1), '')",
    "concat(@, #)",
    "trim(leading '0' from @)",
    "trim(trailing '0' from @)",
    "char_length(@)",
    "if(@, '0', #)",
};

std::string PgNumberText(const TFingerprintColumnType& type, const std::string& column)
{
    // money writes its currency sign and group separators; its value is the numeric.
    return type.pgOid == pg_oid::kMoney ? column + "::numeric::text" : column + "::text";
}

// Exact types lose trailing fraction zeros through trim_scale, and integers are already plain. Any
// other type has its zeros cut by pattern: "12.500" becomes "12.5" and "12.0" becomes "12".
std::string PgNumber(const TFingerprintColumnType& type, const std::string& column)
{
    if (type.pgOid == pg_oid::kNumeric)
        return "trim_scale(" + column + ")::text";
    if (type.pgOid == pg_oid::kMoney)
        return "trim_scale(" + column + "::numeric)::text";
    if (PgIsInteger(type.pgOid))
        return column + "::text";
    return "regexp_replace(" + column + "::text, '(\\.[0-9]*[1-9])0+$|\\.0+$', '\\1')";
}

// format is a to_char pattern. A column that is not a date or time type, such as text holding a
// date, keeps its own text.
std::string PgDateTime(const TFingerprintColumnType& type, const std::string& column, const char* format)
{
    if (type.pgOid == pg_oid::kTimestampTz)
        return "to_char(" + column + " at time zone 'UTC', '" + format + "')";
    if (PgIsDateTime(type.pgOid) || type.pgOid == pg_oid::kTime)
        return "to_char(" + column + ", '" + format + "')";
    return column + "::text";
}

// Only a text containing a point loses trailing zeros and then a bare point: "12.500" gives
// "12.5", "12.000" gives "12", and "1200" stays as it is.
std::string MyTrimZeros(const std::string& text)
{
    return "if(locate('.', " + text + ") > 0, trim(trailing '.' from trim(trailing '0' from " + text + ")), " + text + ")";
}

// A text in utf8mb4, whose bytes are then those PostgreSQL's UTF-8 text has.
std::string MyText(const TFingerprintColumnType& type, const std::string& column)
{
    return type.myUtf8mb4 ? column : "convert(" + column + " using utf8mb4)";
}

// Numbers a decimal(65,30) holds with every digit of their shortest text: there both servers write
// that text in plain notation cheaply (MariaDB turns a double into a decimal through its shortest
// digits too); the rare others go through the notation-free form.
constexpr const char* kPlainRange = " = 0 or abs(@) >= 1e-13 and abs(@) < 1e35";

// Inside the plain range a numeric cast writes the digits in plain notation, as MyFloat's decimal
// branch does on MySQL; outside it both sides use NumberCanon.
std::string PgFloat(const TFingerprintColumnType& type, const std::string& column)
{
    const std::string text = PgNumberText(type, column);
    // The double MySQL holds: a real's own text read as a double, not the real widened.
    const std::string value = type.pgOid == pg_oid::kFloat8 ? column : "(" + text + ")::float8";
    // The condition reads as value = 0 or (both bounds), because and binds tighter than or.
    return "case when " + value + Fill(kPlainRange, value) + " then trim_scale((" + text + ")::numeric)::text else " +
           NumberCanon(kPgNumberText, text) + " end";
}

// A number's text; the cast has a length because MariaDB cuts a digit off the text of a decimal
// without integer digits when the cast's length is left to it inside if() or coalesce().
std::string MyNumberText(const TFingerprintColumnType& type, const std::string& column)
{
    if (OneOf(type.myDataType, kMyIntegerTypes))
        return column;
    return MyIsNumber(type.myDataType) ? "cast(" + column + " as char(100))" : MyText(type, column);
}

// Values inside kPlainRange go through decimal(65,30) and then lose trailing zeros and a bare
// point; other values get the notation-free form of their char text.
std::string MyFloat(const TFingerprintColumnType& type, const std::string& column)
{
    const std::string decimal = "if(" + column + Fill(kPlainRange, column) +
                                ", trim(trailing '.' from trim(trailing '0' from cast(cast(" + column +
                                " as decimal(65,30)) as char(100)))), " +
                                NumberCanon(kMyNumberText, "cast(" + MyNumberText(type, column) + " as char(100))") + ")";
    // float takes only the decimal route; double first uses its own text in the range where that
    // text is already plain.
    if (type.myDataType != "double")
        return decimal;
    // Between 1e-4 and 1e15 MariaDB writes a double's shortest digits in plain notation already.
    return "if(abs(" + column + ") >= 1e-4 and abs(" + column + ") < 1e15, cast(" + column + " as char(100)), " +
           decimal + ")";
}

}  // namespace

bool MyIsIntegerType(const std::string& dataType) { return OneOf(dataType, kMyIntegerTypes); }

// The cases are checked in this order. A numeric with a scale, going into a decimal or numeric of
// the same scale, compares as Text. A float source, or any number going into a float column,
// compares as Float. Other numbers compare as Number, and everything else by source OID. For
// example, numeric(10,2) into double gives Float, and a numeric without a scale (-1) into decimal
// gives Number.
TCanonKind CanonKindOf(const TFingerprintColumnType& source, const TFingerprintColumnType& dest, bool destIsMysql)
{
    const unsigned sourcePgOid = source.pgOid;
    const bool destDecimal = destIsMysql ? dest.myDataType == "decimal" : dest.pgOid == pg_oid::kNumeric;
    if (sourcePgOid == pg_oid::kNumeric && source.scale >= 0 && destDecimal && dest.scale == source.scale)
        return TCanonKind::Text;
    const bool destFloat = destIsMysql ? OneOf(dest.myDataType, kMyFloatTypes) : PgIsFloat(dest.pgOid);
    if (PgIsFloat(sourcePgOid) || (PgIsNumber(sourcePgOid) && destFloat))
        return TCanonKind::Float;
    if (PgIsNumber(sourcePgOid))
        return TCanonKind::Number;
    switch (sourcePgOid) {
    case pg_oid::kBool: return TCanonKind::Boolean;
    case pg_oid::kDate: return TCanonKind::Date;
    case pg_oid::kTime: return TCanonKind::Time;
    case pg_oid::kTimestamp:
    case pg_oid::kTimestampTz: return TCanonKind::TimeStamp;
    case pg_oid::kBytea: return TCanonKind::Bytes;
    case pg_oid::kBit:
    case pg_oid::kVarbit: return TCanonKind::Bits;
    case pg_oid::kBpchar: return TCanonKind::PaddedText;
    default: return TCanonKind::Text;
    }
}

// type is the column's type on this server, which may not match the kind, hence the text fallbacks
// inside the cases.
std::string PgCanonicalText(TCanonKind kind, const TFingerprintColumnType& type, const std::string& column)
{
    switch (kind) {
    case TCanonKind::Number: return PgNumber(type, column);
    case TCanonKind::Float: return PgFloat(type, column);
    // bool becomes 0 or 1 through int, and numbers keep their text. Other texts map true, t, false
    // and f in any letter case, and leave anything else unchanged.
    case TCanonKind::Boolean:
        if (type.pgOid == pg_oid::kBool)
            return column + "::int::text";
        return PgIsNumber(type.pgOid) ? column + "::text"
                                      : "case lower(" + column + "::text) when 'true' then '1' when 't' then '1' "
                                        "when 'false' then '0' when 'f' then '0' else " + column + "::text end";
    case TCanonKind::Date: return PgDateTime(type, column, "YYYY-MM-DD");
    case TCanonKind::Time: return PgDateTime(type, column, "HH24:MI:SS.US");
    case TCanonKind::TimeStamp: return PgDateTime(type, column, "YYYY-MM-DD HH24:MI:SS.US");
    // Bytes stay binary here; the row fingerprint hashes them with md5.
    case TCanonKind::Bytes: return type.pgOid == pg_oid::kBytea ? column : column + "::text";
    case TCanonKind::PaddedText: return "rtrim(" + column + "::text, ' ')";
    case TCanonKind::Bits:
    case TCanonKind::Text: return column + "::text";
    }
    // Reached only for a value outside the enumeration.
    return column + "::text";
}

// Each case falls back to utf8mb4 text when the MySQL DATA_TYPE is not the one the kind expects.
std::string MyCanonicalText(TCanonKind kind, const TFingerprintColumnType& type, const std::string& column)
{
    const std::string& dataType = type.myDataType;
    switch (kind) {
    case TCanonKind::Number:
        return OneOf(dataType, kMyIntegerTypes) ? MyNumberText(type, column)
                                                : MyTrimZeros(MyNumberText(type, column));
    case TCanonKind::Float: return MyFloat(type, column);
    case TCanonKind::Boolean:
        // Adding 0 turns a bit or decimal into a number, so its char text is digits.
        return MyIsNumber(dataType) ? "cast(" + column + " + 0 as char)"
                                    : "case lower(" + column + ") when 'true' then '1' when 't' then '1' "
                                      "when 'false' then '0' when 'f' then '0' else " + MyText(type, column) + " end";
    case TCanonKind::Date:
        return OneOf(dataType, kMyDateTypes) ? "date_format(" + column + ", '%Y-%m-%d')" : MyText(type, column);
    case TCanonKind::Time:
        return dataType == "time" ? "time_format(" + column + ", '%H:%i:%s.%f')" : MyText(type, column);
    case TCanonKind::TimeStamp:
        return OneOf(dataType, kMyDateTypes) ? "date_format(" + column + ", '%Y-%m-%d %H:%i:%s.%f')" : MyText(type, column);
    case TCanonKind::Bytes: return column;
    case TCanonKind::Bits:
        // bin drops leading zeros, so lpad restores the column's width: bit(5) holding 3 gives
        // "11", then "00011".
        return dataType == "bit" ? "lpad(bin(" + column + " + 0), " + std::to_string(type.myBitWidth) + ", '0')"
                                 : MyText(type, column);
    case TCanonKind::PaddedText: return "trim(trailing ' ' from " + MyText(type, column) + ")";
    // MyNumberText keeps numeric columns as their number text and gives other columns as utf8mb4
    // text.
    case TCanonKind::Text: return MyNumberText(type, column);
    }
    return MyText(type, column);
}

// Unit separator between the values of a row, record separator for NULL: neither is in ordinary text.
std::string PgRowFingerprintItem(const TCanonColumns& columns)
{
    std::string row;
    for (const auto& [kind, canonical] : columns) {
        // Bytes are replaced by their hex MD5, so every joined part is text.
        const std::string text = kind == TCanonKind::Bytes ? "md5(" + canonical + ")" : canonical;
        // Values are joined with chr(31) and each NULL becomes chr(30), so ('a', NULL) and ('a',
        // '') hash differently.
        row += (row.empty() ? "" : " || chr(31) || ") + ("coalesce(" + text + ", chr(30))");
    }
    // The first 15 hex digits are 60 bits, which stay non-negative as a bigint. coalesce makes an
    // empty table sum to 0 instead of NULL.
    return "coalesce(sum(('x' || substr(md5(" + row + "), 1, 15))::bit(60)::bigint), 0)";
}

std::string MyRowFingerprintItem(const TCanonColumns& columns)
{
    std::string row;
    for (const auto& [kind, canonical] : columns) {
        const std::string text = kind == TCanonKind::Bytes ? "md5(" + canonical + ")" : canonical;
        // concat_ws puts char(31) between the values, as the PostgreSQL form does with chr(31).
        row += (row.empty() ? "" : ", ") + ("coalesce(" + text + ", char(30))");
    }
    // conv reads the same 15 hex digits as a base-10 number, so both servers add the same
    // integers.
    return "coalesce(sum(cast(conv(substr(md5(concat_ws(char(31), " + row + ")), 1, 15), 16, 10) as unsigned)), 0)";
}

std::string PgFingerprintItems(const std::string& canonical)
{
    // md5 of NULL is NULL and sum skips it, so NULLs show only as a lower count.
    return "count(" + canonical + "), coalesce(sum(('x' || substr(md5(" + canonical +
           "), 1, 15))::bit(60)::bigint), 0)";
}

std::string MyFingerprintItems(const std::string& canonical)
{
    return "count(" + canonical + "), coalesce(sum(cast(conv(substr(md5(" + canonical +
           "), 1, 15), 16, 10) as unsigned)), 0)";
}

}  // namespace corvantis
