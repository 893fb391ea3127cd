#include "dialect/UMysqlDBHelper.h"

#include "base/UErrors.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"

#include <algorithm>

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
constexpr unsigned kLockDeadlock = 1213;
// The connection is gone: server shutdown, a packet too large for the server (which then closes
// the connection), network read/write failures, the session killed; and the client's own
// "cannot connect", "server has gone away" and "lost connection" errors.
constexpr unsigned kConnectionLostCodes[] = {1053, 1152, 1153, 1154, 1155, 1156, 1157, 1158, 1159, 1160, 1161,
                                            1927, 4031, 2002, 2003, 2006, 2013, 2055};
// The server's own bytes around a statement in its packet.
constexpr std::int64_t kPacketOverhead = 1024;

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

bool TMysqlDBHelper::IsConnectionLost(const std::exception& error, const TUniConnection& connection) const
{
    const unsigned code = ServerErrorCode(error);
    return std::find(std::begin(kConnectionLostCodes), std::end(kConnectionLostCodes), code) !=
               std::end(kConnectionLostCodes) ||
           TDBHelper::IsConnectionLost(error, connection);
}

bool TMysqlDBHelper::IsTransactionRolledBack(const std::exception& error) const
{
    return ServerErrorCode(error) == kLockDeadlock;
}

// The session's max_allowed_packet: the server drops the connection on a longer statement.
std::int64_t TMysqlDBHelper::MaxStatementBytes(TUniConnection& connection) const
{
    try {
        TUniQuery query(&connection);
        query.SetSQL("SELECT @@session.max_allowed_packet");
        query.Open();
        const std::int64_t limit = query.Eof() ? 0 : query.Field(0).AsLargeInt();
        return limit > kPacketOverhead ? limit - kPacketOverhead : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

std::string TMysqlDBHelper::StatementTooLargeMessage(std::int64_t bytes, std::int64_t limit) const
{
    return "The row takes " + std::to_string(bytes) + " bytes in its statement; the server's max_allowed_packet (" +
           std::to_string(limit + kPacketOverhead) +
           " bytes) is too small for it. Ask the server's administrator to raise max_allowed_packet (in the "
           "server's configuration, or SET GLOBAL max_allowed_packet) above " +
           std::to_string(bytes + kPacketOverhead) + " bytes, then load this row again.";
}

// The table's engine tells: InnoDB keeps rows back until commit, MyISAM, Aria or MEMORY keep every
// statement's rows at once. A table the catalogue does not know is taken as transactional.
bool TMysqlDBHelper::IsTransactionalTable(TUniConnection& connection, const std::string& schema,
                                          const std::string& table) const
{
    TUniQuery query(&connection);
    query.SetSQL("SELECT e.TRANSACTIONS FROM information_schema.TABLES t JOIN information_schema.ENGINES e "
                 "ON e.ENGINE = t.ENGINE WHERE t.TABLE_SCHEMA = COALESCE(NULLIF(:schema, ''), DATABASE()) "
                 "AND t.TABLE_NAME = :table");
    query.ParamByName("schema").SetAsString(schema);
    query.ParamByName("table").SetAsString(table);
    query.Open();
    return query.Eof() || !EqualsIgnoreCase(Trim(query.AsString(0)), "NO");
}

bool TMysqlDBHelper::HasUniqueKey(TUniConnection& connection, const std::string& schema,
                                  const std::string& table) const
{
    TUniQuery query(&connection);
    query.SetSQL("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE NON_UNIQUE = 0 "
                 "AND TABLE_SCHEMA = COALESCE(NULLIF(:schema, ''), DATABASE()) AND TABLE_NAME = :table");
    query.ParamByName("schema").SetAsString(schema);
    query.ParamByName("table").SetAsString(table);
    query.Open();
    return !query.Eof() && query.Field(0).AsLargeInt() > 0;
}

std::vector<std::vector<std::string>> TMysqlDBHelper::UniqueKeys(TUniConnection& connection, const std::string& schema,
                                                                 const std::string& table) const
{
    TUniQuery query(&connection);
    query.SetSQL("SELECT INDEX_NAME, COLUMN_NAME FROM information_schema.STATISTICS "
                 "WHERE TABLE_SCHEMA = COALESCE(NULLIF(:schema, ''), DATABASE()) AND TABLE_NAME = :table "
                 "AND NON_UNIQUE = 0 ORDER BY INDEX_NAME <> 'PRIMARY', INDEX_NAME, SEQ_IN_INDEX");
    query.ParamByName("schema").SetAsString(schema);
    query.ParamByName("table").SetAsString(table);
    query.Open();
    std::vector<std::vector<std::string>> keys;
    std::string current;
    for (; !query.Eof(); query.Next()) {
        const std::string index = query.AsString(0);
        if (keys.empty() || index != current)
            keys.emplace_back();
        current = index;
        keys.back().push_back(query.AsString(1));
    }
    return keys;
}

}  // namespace corvantis
