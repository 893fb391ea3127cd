#include "dialect/UMysqlDBHelper.h"

#include "base/UErrors.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UMysqlDBHelper, TMysqlDBHelper);

namespace {

constexpr int kMysqlCommitInterval = 50;
// Errors become errors, not warnings: no silent truncation, coercion or zero dates.
// A 0 written to an AUTO_INCREMENT column stays 0 instead of taking the next number.
constexpr const char* kStrictSqlMode =
    "STRICT_ALL_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION,NO_AUTO_VALUE_ON_ZERO";
constexpr unsigned kDuplicateEntry = 1062;
constexpr unsigned kTableAccessDenied = 1142;

unsigned ServerErrorCode(const std::exception& error)
{
    const auto* uniError = dynamic_cast<const EUniError*>(&error);
    return uniError ? uniError->Code() : 0;
}
// Above this sum of varchar lengths a row would pass MySQL's row-size limit.
constexpr long long kMaxVarcharSum = 20000;
// Longer varchar columns become text when the sum is too large.
constexpr long long kMaxKeptVarchar = 250;

// The number between the first "varchar(" and the following ")"; a conversion error otherwise.
long long VarcharLength(const std::string& lowerType)
{
    static constexpr std::string_view kOpen = "varchar(";
    std::string digits;
    const auto open = lowerType.find(kOpen);
    if (open != std::string::npos) {
        const auto start = open + kOpen.size();
        const auto close = lowerType.find(')', start);
        digits = lowerType.substr(start, close == std::string::npos ? std::string::npos : close - start);
    }
    long long value = 0;
    if (!TryParseInt(digits, value))
        throw EConvertError("'" + digits + "' is not a valid integer value");
    return value;
}

}  // namespace

std::string TMysqlDBHelper::QuoteName(const std::string& name) const { return QuoteNameWith(name, '`'); }

std::string TMysqlDBHelper::EscapeString(const std::string& text) const
{
    return ReplaceAll(ReplaceAll(text, "\\", "\\\\"), "'", "\\'");
}

int TMysqlDBHelper::CommitInterval() const { return kMysqlCommitInterval; }

std::string TMysqlDBHelper::BuildUpsert(const std::string& schema, const std::string& table,
                                        const std::vector<std::string>& valueExpressions,
                                        const std::vector<std::string>& fieldNames, const std::string& keyField) const
{
    const TUpsertParts parts = BuildUpsertParts(valueExpressions, fieldNames, keyField);
    // With the key as the only column there is nothing to update: a no-op assignment keeps the
    // statement valid and leaves an existing row as it is.
    const std::string assignments = parts.assignmentList.empty()
                                        ? QuoteName(fieldNames.front()) + "=" + QuoteName(fieldNames.front())
                                        : parts.assignmentList;
    const std::string crLf(kCrLf);
    return "INSERT INTO " + FullTableName(schema, table) + " (" + parts.columnList + ")" + crLf + "VALUES (" +
           parts.valueList + ")" + crLf + "ON DUPLICATE KEY UPDATE " + assignments;
}

bool TMysqlDBHelper::HasStringToDateFunction() const { return true; }

std::string TMysqlDBHelper::GetStringToDateFunction(TFieldType /*fieldType*/) const { return "str_to_date"; }

std::string TMysqlDBHelper::GetTestQuery() const { return "select now()"; }

std::string TMysqlDBHelper::AddLimit(const std::string& sqlText, long long n) const
{
    return sqlText + " limit " + std::to_string(n);
}

std::string TMysqlDBHelper::GetClobTypeName() const { return "TEXT"; }

bool TMysqlDBHelper::CanUseRecordCount(const TUniConnection* /*connection*/, const std::string& sqlText) const
{
    const std::string lower = LowerCase(sqlText);
    int count = 0;
    for (auto pos = lower.find("select"); pos != std::string::npos; pos = lower.find("select", pos + 6))
        ++count;
    return count < 2;
}

void TMysqlDBHelper::AdjustFieldTypes(TNameValueList& fieldTypes) const
{
    long long sum = 0;
    for (const auto& [name, type] : fieldTypes) {
        const std::string lower = LowerCase(type);
        if (lower.find("varchar") != std::string::npos)
            sum += VarcharLength(lower);
    }
    if (sum <= kMaxVarcharSum)
        return;
    for (const auto& name : fieldTypes.Names()) {
        const std::string lower = LowerCase(fieldTypes.Value(name));
        if (lower.find("varchar") != std::string::npos && VarcharLength(lower) > kMaxKeptVarchar)
            fieldTypes.SetValue(name, "text");
    }
}

void TMysqlDBHelper::UseStrictMode(TUniConnection& connection) const
{
    connection.SetSessionOption("sql_mode", kStrictSqlMode);
}

std::string TMysqlDBHelper::WarningsQuery() const { return "SHOW WARNINGS"; }

std::string TMysqlDBHelper::SkipDuplicatesClause(const std::string& quotedColumn) const
{
    return " ON DUPLICATE KEY UPDATE " + quotedColumn + "=" + quotedColumn;
}

bool TMysqlDBHelper::IsSkipDuplicatesRefused(const std::exception& error) const
{
    return ServerErrorCode(error) == kTableAccessDenied && ContainsText(error.what(), "UPDATE command denied");
}

bool TMysqlDBHelper::IsDuplicateKeyError(const std::exception& error) const
{
    return ServerErrorCode(error) == kDuplicateEntry;
}

}  // namespace corvantis
