/*
 * Translates column type texts from one database's vocabulary into another's with two lookups: the
 * source table maps a base type name to a generic name, and the target table maps that generic
 * name to a target type, with the original length or precision suffix carried across. Only the
 * PostgreSQL source table and the MySQL target table have entries; the other known databases are
 * registered with empty tables. PostgreSQL to MySQL first goes through a set of lossless rules,
 * and every MySQL result passes the varchar length rule. ConvertTypes then checks the MySQL row
 * size and turns long non-key varchars into text types. Both SetSourceDB and SetTargetDB must
 * select a table before ConvertType answers anything but an empty string.
 */
#include "dialect/UDBFieldTypeMap.h"

#include "base/ULog.h"
#include "base/UStrUtils.h"

#include <algorithm>
#include <optional>

namespace corvantis {

namespace {

constexpr long long kMysqlMaxRowBytes = 65535;
constexpr long long kMysqlBytesPerChar = 4;   // utf8mb4
// 65535 / 4 gives 16383, the longest varchar in characters that ApplyMysqlLengthRule keeps as
// varchar.
constexpr long long kMysqlMaxVarcharChars = kMysqlMaxRowBytes / kMysqlBytesPerChar;
constexpr long long kMysqlTextBytes = 65535;
constexpr long long kMysqlMediumTextBytes = 16777215;
constexpr long long kMysqlLobRowBytes = 12;    // a TEXT or BLOB counts only its pointer
// When a row is too large, varchars of this many characters or fewer stay varchar.
constexpr long long kRowSizeKeepLength = 250;
constexpr long long kMysqlMaxCharLength = 255;
constexpr long long kMysqlMaxBitLength = 64;
constexpr long long kMysqlMaxDecimalPrecision = 65;
constexpr long long kMysqlMaxDecimalScale = 30;

// Keys are lowercased base names as BaseTypeName produces them, for example "character varying"
// becomes the generic "nvarchar".
const TDBFieldTypeMap::TTypeTable& PostgresSourceTable()
{
    static const TDBFieldTypeMap::TTypeTable table = {
        {"smallint", "int"},
        {"integer", "int"},
        {"bigint", "bigint"},
        {"serial", "int"},
        {"bigserial", "bigint"},
        {"decimal", "decimal"},
        {"numeric", "numeric"},
        {"real", "real"},
        {"double", "double"},
        {"char", "nchar"},
        {"varchar", "nvarchar"},
        {"character varying", "nvarchar"},
        {"cidr", "varchar"},
        {"macaddr", "varchar"},
        {"interval", "varchar"},
        {"date", "date"},
        {"time", "time"},
        {"timestamp", "timestamp"},
        {"timestamp without time zone", "timestamp"},
        {"timestamp with time zone", "timestamp"},
        {"boolean", "bit"},
        {"bit", "raw"},
        {"bit varying", "raw"},
        {"xml", "xml"},
        {"text", "clob"},
        {"bytea", "blob"},
        {"inet", "varchar"},
    };
    return table;
}

// Generic names to MySQL types; "other" is the fallback that MapToTarget uses for generic names
// missing from this table.
const TDBFieldTypeMap::TTypeTable& MysqlTargetTable()
{
    static const TDBFieldTypeMap::TTypeTable table = {
        {"char", "char"},         {"nchar", "char"},         {"varchar", "varchar"},  {"nvarchar", "nvarchar"},
        {"blob", "longblob"},     {"clob", "longtext"},      {"nclob", "longtext"},   {"raw", "binary"},
        {"bigint", "bigint"},     {"int", "int"},            {"bit", "boolean"},      {"xml", "longtext"},
        {"date", "date"},         {"time", "time"},          {"datetime", "datetime"}, {"timestamp", "timestamp"},
        {"real", "real"},         {"double", "double"},      {"decimal", "decimal"},  {"float", "float"},
        {"numeric", "numeric"},   {"money", "decimal"},      {"other", "varchar"},
    };
    return table;
}

// The whole text is a decimal integer (no sign, no blanks).
std::optional<long long> StrictNumber(std::string_view text)
{
    // At most 18 digits, so value * 10 + digit always stays below the long long limit.
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The same with an optional leading minus (the scale of numeric(5,-2)).
std::optional<long long> SignedNumber(std::string_view text)
{
    // Example: "-2" gives -2, while "--2" fails because the text after the minus is not all
    // digits.
    if (!text.empty() && text.front() == '-') {
        const auto value = StrictNumber(text.substr(1));
        return value ? std::optional<long long>(-*value) : std::nullopt;
    }
    return StrictNumber(text);
}

// "(10,2)" -> {"10", "2"}; "(50)" -> {"50"}; anything else -> empty.
std::vector<std::string> SuffixParts(const std::string& suffix)
{
    if (suffix.size() < 2 || suffix.front() != '(' || suffix.back() != ')')
        return {};
    std::vector<std::string> parts = Split(suffix.substr(1, suffix.size() - 2), ',');
    for (auto& part : parts)
        part = Trim(part);
    return parts;
}

// numeric(p,s) as the DECIMAL that holds every value of it: a negative scale (numeric(5,-2) holds
// 12300) needs p - s integer digits and no fraction; a scale above the precision (numeric(3,5)
// holds 0.00123) needs s fraction digits. numeric(p,s) within MySQL's limits keeps the generic
// path (numeric(p,s)); what no DECIMAL can hold becomes longtext, which keeps the exact digits.
std::optional<std::string> MysqlDecimalFor(const std::string& suffix, const std::vector<std::string>& parts)
{
    // Without any precision, the widest DECIMAL is used.
    if (suffix.empty() || suffix == "(,)")
        return "decimal(65,30)";
    const auto precision = parts.empty() ? std::nullopt : StrictNumber(parts[0]);
    // A missing scale counts as 0; a precision or scale that is not a number sends the type back
    // to the generic path.
    const auto scale = parts.size() < 2 ? std::optional<long long>(0) : SignedNumber(parts[1]);
    if (!precision || !scale)
        return std::nullopt;
    // Example: numeric(5,-2) gives 7 integer digits and 0 fraction digits, hence "decimal(7,0)";
    // numeric(3,5) gives 0 and 5, hence "decimal(5,5)"; numeric(70,2) needs 70 digits and becomes
    // "longtext".
    const long long integerDigits = std::max(*precision - *scale, 0LL);
    const long long fractionDigits = std::max(*scale, 0LL);
    // At least one digit, so a DECIMAL with zero precision is never produced.
    const long long digits = std::max(integerDigits + fractionDigits, 1LL);
    if (digits > kMysqlMaxDecimalPrecision || fractionDigits > kMysqlMaxDecimalScale)
        return "longtext";
    // Example: numeric(10,2) answers nothing here and keeps its suffix on the generic path.
    if (*scale >= 0 && *scale <= *precision)
        return std::nullopt;
    return "decimal(" + std::to_string(digits) + "," + std::to_string(fractionDigits) + ")";
}

// PostgreSQL types that the generic tables would narrow (or send to varchar(255)) get a MySQL type
// that holds each of their values; the remaining types keep the generic path.
std::optional<std::string> LosslessPostgresToMysql(const std::string& base, const std::string& suffix)
{
    // PostgreSQL types with a single lossless MySQL answer, whatever their suffix.
    static const TDBFieldTypeMap::TTypeTable kFixed = {
        {"double precision", "double"},
        {"json", "longtext"},
        {"jsonb", "longtext"},
        {"uuid", "char(36)"},
        {"time without time zone", "time(6)"},
        {"timestamp", "datetime(6)"},
        {"timestamp without time zone", "datetime(6)"},
        {"timestamp with time zone", "datetime(6)"},
        {"money", "decimal(19,2)"},
        {"oid", "bigint"},
    };
    if (const auto found = kFixed.find(base); found != kFixed.end())
        return found->second;
    const std::vector<std::string> parts = SuffixParts(suffix);
    if (base == "numeric" || base == "decimal")
        return MysqlDecimalFor(suffix, parts);
    // The declared length; -1 when there is none.
    const long long length = parts.size() == 1 ? StrictNumber(parts[0]).value_or(-1) : -1;
    if (base == "character varying" || base == "varchar")
        return length >= 0 ? std::nullopt : std::optional<std::string>("longtext");   // unbounded: any length
    if (base == "character" || base == "char") {
        // A bare "character" becomes longtext, while a suffix that does not parse keeps the
        // generic path.
        if (length < 0)
            return suffix.empty() ? std::optional<std::string>("longtext") : std::nullopt;   // bpchar: any length
        // Example: char(10) gives "char(10)", and char(300) is above the CHAR limit of 255 and
        // gives "nvarchar(300)".
        return (length <= kMysqlMaxCharLength ? "char" : "nvarchar") + suffix;
    }
    if (base == "bit" && parts.size() == 1) {
        // Example: bit(8) stays "bit(8)", and bit(100) exceeds the 64-bit limit and becomes
        // longtext; a bare "bit" falls through to the generic path.
        if (length >= 1 && length <= kMysqlMaxBitLength)
            return "bit" + suffix;
        return "longtext";
    }
    // A bit string of any length as its text of 0s and 1s; MySQL has no varying bit type.
    if (base == "bit varying" || base == "varbit")
        return length >= 0 ? "varchar" + suffix : std::string("longtext");
    // Any base the PostgreSQL source table does not list would otherwise map to "other", so it
    // becomes longtext here.
    if (PostgresSourceTable().find(base) == PostgresSourceTable().end())
        return "longtext";   // arrays, user-defined types, geometry, ranges, tsvector, timetz ...
    return std::nullopt;
}

std::string BaseTypeName(const std::string& lowerText)
{
    // "varchar(max)" is kept whole as its own base, while "numeric(10,2)" gives "numeric".
    if (lowerText.find('(') == std::string::npos || lowerText.find("(max)") != std::string::npos)
        return lowerText;
    return Trim(lowerText.substr(0, lowerText.find('(')));
}

// The first integer of the text inside the first parentheses, if any.
std::optional<long long> FirstLength(const std::string& typeText)
{
    // The search for ")" starts at "(", so "decimal(10,2)" gives 10 and a type without parentheses
    // gives nothing.
    const auto open = typeText.find('(');
    const auto close = typeText.find(')', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos)
        return std::nullopt;
    const std::vector<std::string> parts = SuffixParts(typeText.substr(open, close - open + 1));
    return parts.empty() ? std::nullopt : StrictNumber(parts[0]);
}

long long DecimalBytes(long long digits)
{
    static constexpr long long kLeftoverBytes[] = {0, 1, 1, 2, 2, 3, 3, 4, 4};
    // Each full group of nine digits takes four bytes, and the leftover digits take their byte
    // count from the table, indexed by how many digits are left over.
    return digits / 9 * 4 + kLeftoverBytes[digits % 9];
}

}  // namespace

// The provider name is first turned into a database type name and then lowercased, which is the
// form used as table key.
std::string NormalizedDBName(std::string_view name) { return LowerCase(DBTypeNameFromProvider(name)); }

TDBFieldTypeMap::TDBFieldTypeMap()
{
    // Every known database is registered, even without entries, so that SetSourceDB and
    // SetTargetDB can select it.
    for (const char* name : {"access", "mssql", "oracle", "mysql", "db2", "postgres", "sqlite", "dbf"}) {
        m_sourceTables[name] = {};
        m_targetTables[name] = {};
    }
    m_sourceTables["postgres"] = PostgresSourceTable();
    m_targetTables["mysql"] = MysqlTargetTable();
}

void TDBFieldTypeMap::SetSourceDB(const std::string& name)
{
    m_sourceDB = name;
    m_sourceDBNorm = NormalizedDBName(name);
    // Only a registered name selects a table.
    if (const auto found = m_sourceTables.find(m_sourceDBNorm); found != m_sourceTables.end())
        m_sourceTable = &found->second;
}

void TDBFieldTypeMap::SetTargetDB(const std::string& name)
{
    m_targetDB = name;
    m_targetDBNorm = NormalizedDBName(name);
    if (const auto found = m_targetTables.find(m_targetDBNorm); found != m_targetTables.end())
        m_targetTable = &found->second;
}

std::string TDBFieldTypeMap::ConvertType(const std::string& typeText) const
{
    // Answers an empty string until both a source and a target table are selected.
    if (m_sourceTable == nullptr || m_targetTable == nullptr)
        return {};
    const std::string result = MapToTarget(typeText);
    LogInfo("TDBFieldTypeMap.ConvertType: " + m_sourceDB + " " + typeText + " => " + m_targetDB + " " + result);
    return result;
}

std::string TDBFieldTypeMap::MapToTarget(const std::string& typeText) const
{
    const std::string lowerText = LowerCase(Trim(typeText));
    const std::string base = BaseTypeName(lowerText);
    const auto basePos = LowerCase(typeText).find(base);
    // The suffix is cut from the original text so its case is kept; "NUMERIC(10, 2)" gives base
    // "numeric" and suffix "(10, 2)".
    std::string suffix = basePos == std::string::npos ? std::string() : Trim(typeText.substr(basePos + base.size()));

    const bool mysqlTarget = m_targetDBNorm == "mysql";
    if (m_sourceDBNorm == "postgres" && mysqlTarget) {
        // A lossless answer bypasses both tables but still passes the MySQL length rule.
        if (auto lossless = LosslessPostgresToMysql(base, suffix))
            return ApplyMysqlLengthRule(*lossless);
    }

    std::string generic = "other";
    if (const auto found = m_sourceTable->find(base); found != m_sourceTable->end()) {
        generic = found->second;
        // "numeric(,)" becomes a bare numeric.
        if (lowerText == "numeric(,)") {
            generic = "numeric";
            suffix.clear();
        }
    }
    std::string targetName;
    // An unknown generic name falls back to the target's "other" entry; with neither present the
    // target name stays empty and only the suffix is left.
    if (const auto found = m_targetTable->find(generic); found != m_targetTable->end())
        targetName = found->second;
    else if (const auto other = m_targetTable->find("other"); other != m_targetTable->end())
        targetName = other->second;

    // An empty "(,)" is dropped, and a zero length "(0)" becomes "(255)", so varchar(0) turns into
    // varchar(255).
    if (suffix == "(,)")
        suffix.clear();
    else if (suffix == "(0)")
        suffix = "(255)";
    const std::string result = Trim(targetName + suffix);
    return mysqlTarget ? ApplyMysqlLengthRule(result) : result;
}

TNameValueList TDBFieldTypeMap::ConvertTypes(const TNameValueList& fieldTypes,
                                             const std::set<std::string>& keyColumns) const
{
    // Raw names are compared, so equal names return the list unchanged, without the MySQL row-size
    // check.
    if (m_sourceDB == m_targetDB)
        return fieldTypes;
    TNameValueList result;
    for (const auto& [column, type] : fieldTypes)
        result.SetValue(column, ConvertType(type));
    // The row-size check needs the whole converted list, so it runs after every column has been
    // converted.
    if (m_targetDBNorm == "mysql")
        AdjustMysqlRowSize(result, keyColumns);
    return result;
}

std::string ApplyMysqlLengthRule(const std::string& typeText)
{
    static const std::set<std::string, std::less<>> kBare = {"varchar", "varchar2", "nvarchar",
                                                             "nvarchar2", "char", "nchar"};
    // A bare character type gets a length of 255.
    if (kBare.count(typeText) != 0)
        return typeText + "(255)";
    const auto open = typeText.find('(');
    const auto close = typeText.find(')');
    // Only varchar-family types with parentheses are checked further.
    if (typeText.find("varchar") == std::string::npos || open == std::string::npos || close == std::string::npos)
        return typeText;
    const std::string inner = close > open ? typeText.substr(open + 1, close - open - 1) : std::string();
    long long length = 0;
    // "varchar(MAX)" stays as it is, while any other length that does not parse becomes (255).
    if (!TryParseInt(inner, length)) {
        if (EqualsIgnoreCase(Trim(inner), "MAX"))
            return typeText;
        return typeText.substr(0, open) + "(255)";
    }
    // Example: varchar(20000) is above 16383, needs 80000 bytes and becomes mediumtext;
    // varchar(16000) stays as it is.
    return length > kMysqlMaxVarcharChars ? MysqlTextTypeForChars(length) : typeText;
}

std::string MysqlTextTypeForChars(long long chars)
{
    // Example: 16000 characters need 64000 bytes and give text; 5000000 characters need 20000000
    // bytes and give longtext.
    const long long bytes = chars * kMysqlBytesPerChar;
    if (bytes <= kMysqlTextBytes)
        return "text";
    return bytes <= kMysqlMediumTextBytes ? "mediumtext" : "longtext";
}

std::optional<long long> MysqlKeyBytes(const std::string& typeText)
{
    const std::string lower = LowerCase(Trim(typeText));
    const std::string base = BaseTypeName(lower);
    // Text, blob and json types answer nothing.
    if (lower.find("text") != std::string::npos || lower.find("blob") != std::string::npos || base == "json")
        return std::nullopt;
    const auto length = FirstLength(lower);
    if (base.find("varchar") != std::string::npos || base == "char" || base == "nchar")
        return length.value_or(base.find("varchar") != std::string::npos ? 0 : 1) * kMysqlBytesPerChar;
    if (base == "varbinary")
        return length.value_or(0);
    return MysqlRowBytes(lower);
}

long long MysqlRowBytes(const std::string& typeText)
{
    const std::string lower = LowerCase(Trim(typeText));
    const std::string base = BaseTypeName(lower);
    const auto length = FirstLength(lower);
    if (lower.find("text") != std::string::npos || lower.find("blob") != std::string::npos || base == "json")
        return kMysqlLobRowBytes;
    if (base.find("varchar") != std::string::npos) {
        const long long bytes = length.value_or(0) * kMysqlBytesPerChar;
        // One length byte up to 255 data bytes, two above: varchar(50) gives 201, varchar(100)
        // gives 402.
        return bytes + (bytes > 255 ? 2 : 1);
    }
    if (base == "char" || base == "nchar")
        return length.value_or(1) * kMysqlBytesPerChar;
    if (base == "binary")
        return length.value_or(1);
    if (base == "varbinary")
        return length.value_or(0) + (length.value_or(0) > 255 ? 2 : 1);
    if (base == "tinyint" || base == "bool" || base == "boolean" || base == "year")
        return 1;
    if (base == "smallint" || base == "enum")
        return 2;
    if (base == "mediumint" || base == "date" || base == "time")
        return 3 + (base == "time" ? (length.value_or(0) + 1) / 2 : 0);
    if (base == "int" || base == "integer" || base == "float")
        return 4;
    if (base == "datetime")
        return 5 + (length.value_or(0) + 1) / 2;
    if (base == "timestamp")
        return 4 + (length.value_or(0) + 1) / 2;
    // Rounds up to whole bytes: bit(10) gives 2.
    if (base == "bit")
        return (length.value_or(1) + 7) / 8;
    if (base == "decimal" || base == "numeric") {
        const auto open = lower.find('(');
        const std::vector<std::string> parts =
            open == std::string::npos ? std::vector<std::string>{} : SuffixParts(lower.substr(open));
        // Without a suffix, precision 10 and scale 0 are assumed; the integer and fraction digits
        // are packed separately.
        const long long precision = parts.empty() ? 10 : StrictNumber(parts[0]).value_or(10);
        const long long scale = parts.size() < 2 ? 0 : StrictNumber(parts[1]).value_or(0);
        return DecimalBytes(precision - scale) + DecimalBytes(scale);
    }
    return 8;   // bigint, double, real, set and the rest
}

void AdjustMysqlRowSize(TNameValueList& fieldTypes, const std::set<std::string>& keyColumns)
{
    // One null-flag bit per column, rounded up: 9 columns need 2 bytes.
    long long rowBytes = (static_cast<long long>(fieldTypes.Count()) + 7) / 8;   // the null flags
    for (const auto& entry : fieldTypes)
        rowBytes += MysqlRowBytes(entry.second);
    if (rowBytes <= kMysqlMaxRowBytes)
        return;
    // The loop walks a copy because SetValue changes the list being adjusted.
    const TNameValueList original = fieldTypes;
    for (const auto& [column, type] : original) {
        const std::string lower = LowerCase(type);
        // Key columns keep their varchar, and so does any non-varchar type.
        if (lower.find("varchar") == std::string::npos || keyColumns.count(column) != 0)
            continue;
        const auto length = FirstLength(lower);
        // Every varchar longer than 250 characters becomes a text type, whether or not the total
        // already fits; varchar(1000) needs 4000 bytes and becomes text.
        if (length && *length > kRowSizeKeepLength)
            fieldTypes.SetValue(column, MysqlTextTypeForChars(*length));
    }
}

}  // namespace corvantis
