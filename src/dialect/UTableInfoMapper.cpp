/*
 * Copies a source table's description and reshapes it so the destination database can create it.
 * Map reads the table from the source dictionary, adds PostgreSQL details from information_schema
 * and pg_index, and swaps in the destination schema and table. MapTableInfo then runs four passes
 * in a fixed order: defaults simplified by source rules, types converted, defaults adjusted for
 * the target, and indexes and keys cleaned up. The passes share the database names stored at the
 * start of MapTableInfo. Most target-specific work applies only to a MySQL destination, and each
 * change that affects the result is noted in both logs.
 */
#include "dialect/UTableInfoMapper.h"

#include "base/UErrors.h"
#include "base/UIniCodec.h"
#include "base/ULog.h"
#include "base/UStrUtils.h"
#include "db/UUniQuery.h"
#include "dialect/UDBDictionary.h"

#include <ctime>
#include <optional>
#include <regex>
#include <set>

namespace corvantis {

namespace {

std::string WithoutEnclosingParentheses(std::string text)
{
    text = Trim(text);
    // Strips any number of outer parenthesis pairs, trimming between them: " ((  'x' )) " gives
    // "'x'".
    while (text.size() >= 2 && text.front() == '(' && text.back() == ')')
        text = Trim(text.substr(1, text.size() - 2));
    return text;
}

// A quoted literal, optionally followed by casts ('it''s'::character varying), unquoted and
// undoubled; nothing for any other expression.
std::optional<std::string> QuotedLiteral(const std::string& value)
{
    const std::string text = WithoutEnclosingParentheses(value);
    if (text.empty() || text.front() != '\'')
        return std::nullopt;
    std::string literal;
    std::size_t i = 1;
    // The scan starts after the opening quote. A doubled quote adds one quote, and the first
    // single quote ends the literal. Reaching the end without a closing quote gives nothing.
    for (; i < text.size(); ++i) {
        if (text[i] != '\'') {
            literal += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '\'') {
            literal += '\'';
            ++i;
            continue;
        }
        break;
    }
    if (i >= text.size())
        return std::nullopt;
    // Only casts may follow the closing quote. Text that does not start with "::", or that
    // contains another quote or "||", makes the value an expression: "'a' || 'b'" gives nothing.
    const std::string rest = Trim(text.substr(i + 1));
    if (!rest.empty() && (rest.rfind("::", 0) != 0 || rest.find('\'') != std::string::npos ||
                          rest.find("||") != std::string::npos))
        return std::nullopt;
    return literal;
}

// The expression without enclosing parentheses and trailing casts: "(2)::numeric" -> "2".
std::string WithoutCasts(std::string text)
{
    // Each pass removes one trailing cast: a plain or double-quoted type name with an optional (p)
    // or (p,s) and an optional []. The loop handles stacked, wrapped casts: "((2)::numeric)::int"
    // drops ::int, then the parentheses, then ::numeric, giving 2.
    static const std::regex kCast(R"(^(.*\S)\s*::\s*("[^"]*"|[A-Za-z_][A-Za-z0-9_ ]*)(\(\s*\d+(\s*,\s*-?\d+)?\s*\))?(\[\])?\s*$)");
    for (;;) {
        text = WithoutEnclosingParentheses(text);
        std::smatch match;
        if (!std::regex_match(text, match, kCast))
            return text;
        text = match[1].str();
    }
}

// A default the target can take as it is: a quoted literal, a number, true, false, NULL, a bit
// literal (each maybe with casts) or the clock. Anything else (2 + 3, 'a' || 'b', lower(x), a
// sequence) is an expression of the source.
bool IsPlainLiteralDefault(const std::string& value)
{
    static const std::regex kPlain(R"(^([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?|true|false|null|[bB]'[01]*')$)",
                                   std::regex::icase);
    // Casts are removed before the number and keyword test, so "(-1)::integer" and "true::boolean"
    // pass, and letter case is ignored.
    return IsCurrentTimeDefault(value) || QuotedLiteral(value).has_value() ||
           std::regex_match(WithoutCasts(value), kPlain);
}

// "2001-02-03 04:05:06.5+02" as the UTC time the reader gives for such values; other text unchanged.
std::string ZonedTimestampAsUtc(const std::string& value)
{
    // Needs whole seconds, an optional fraction and an offset of two-digit hours with optional
    // minutes (with or without a colon). Text without an offset is returned unchanged.
    static const std::regex kZoned(R"(^(\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2})(\.\d+)?([+-])(\d{2})(?::?(\d{2}))?$)");
    std::smatch m;
    if (!std::regex_match(value, m, kZoned))
        return value;
    std::tm time{};
    time.tm_year = std::stoi(m[1]) - 1900;
    time.tm_mon = std::stoi(m[2]) - 1;
    time.tm_mday = std::stoi(m[3]);
    time.tm_hour = std::stoi(m[4]);
    time.tm_min = std::stoi(m[5]);
    time.tm_sec = std::stoi(m[6]);
    // The offset in seconds is (hours × 60 + minutes) × 60. For "-05:30" that is 19800, which is
    // added back because that local time runs behind UTC; a "+" offset is subtracted. The fraction
    // is appended untouched.
    const long offset = (std::stol(m[9]) * 60 + (m[10].matched ? std::stol(m[10]) : 0)) * 60;
    // timegm and gmtime_r treat the fields as UTC, so the machine's time zone never enters the
    // result.
    const std::time_t utc = timegm(&time) - (m[8] == "+" ? offset : -offset);
    std::tm result{};
    gmtime_r(&utc, &result);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &result);
    return buffer + m[7].str();
}

bool IsTimestampLike(const std::string& lowerType)
{
    // This is a prefix match, so "timestamp(6)", "timestamp with time zone" and "datetime(3)" all
    // count.
    return lowerType.rfind("timestamp", 0) == 0 || lowerType.rfind("datetime", 0) == 0;
}

std::set<std::string> KeyColumns(const TTableInfo& tableInfo)
{
    // Collects the columns of the primary key and of every real index, which are passed to
    // ConvertTypes as the key-column set.
    std::set<std::string> keys;
    for (const auto& [column, flag] : tableInfo.PrimaryKeys) {
        if (tableInfo.IsPrimaryKey(column))
            keys.insert(column);
    }
    for (const auto& index : tableInfo.IndexNames()) {
        for (const auto& column : Split(tableInfo.IndexColumns.Value(index), ','))
            keys.insert(column);
    }
    return keys;
}

bool IsLobType(const std::string& type)
{
    // This is a substring match, so "tinytext", "mediumblob" and "text" all count.
    const std::string lower = LowerCase(type);
    return lower.find("blob") != std::string::npos || lower.find("text") != std::string::npos;
}

bool IsTextualType(const std::string& lowerType)
{
    // Covers char, varchar, character varying and any type containing "text".
    return lowerType.find("char") != std::string::npos || lowerType.find("text") != std::string::npos;
}

// The primary-key columns in key order.
std::vector<std::string> PrimaryKeyColumns(const TTableInfo& tableInfo)
{
    std::vector<std::string> columns;
    // PrimaryKeys can hold "0" entries, which KeepPrimaryKeyWhole writes, so only columns whose
    // flag reads true are taken.
    for (const auto& [column, flag] : tableInfo.PrimaryKeys) {
        if (tableInfo.IsPrimaryKey(column))
            columns.push_back(column);
    }
    return columns;
}

// Why MySQL cannot build this key from these column types whole; empty when it can.
std::string WholeKeyObstacle(const TTableInfo& tableInfo, const std::vector<std::string>& columns)
{
    // Sums MysqlKeyBytes over the key's columns. A column with no byte size ends the check at once
    // and is named as the reason; otherwise a sum above kMysqlMaxKeyBytes is the reason.
    long long bytes = 0;
    for (const auto& column : columns) {
        const std::string type = tableInfo.FieldTypes.Value(column);
        const auto columnBytes = MysqlKeyBytes(type);
        if (!columnBytes)
            return "the column " + column + " is " + type;
        bytes += *columnBytes;
    }
    if (bytes > kMysqlMaxKeyBytes)
        return "it takes " + std::to_string(bytes) + " bytes, more than the " + std::to_string(kMysqlMaxKeyBytes) +
               " a key may take";
    return {};
}

}  // namespace

bool IsCurrentTimeDefault(const std::string& value)
{
    // now(), CURRENT_TIMESTAMP(6), ('now'::text)::timestamp without time zone, CURRENT_DATE ...
    static const std::regex kClock(
        R"(^[(\s]*('now'|now|current_timestamp|localtimestamp|transaction_timestamp|statement_timestamp|)"
        R"(clock_timestamp|current_date|current_time|localtime|curdate|sysdate)\s*(\(\s*\d*\s*\))?\s*(::[^()']*)?[)\s]*(::.*)?$)",
        std::regex::icase);
    // Clock names match in any case and may be wrapped in parentheses, quoted as 'now', given a
    // precision in parentheses, and followed by casts.
    return std::regex_match(value, kClock);
}

void LogTableNote(const std::string& text)
{
    // Each note is written to both the default log and the run log.
    LogInfo(text);
    TLog::GetLogger(kRunLogName).LogInfo(text);
}

bool StrictTextToBool(const std::string& text)
{
    // Unlike TextToBool, only -1, 1, true, 0 and false (after trimming and lower-casing) are
    // accepted. Anything else, including empty text, raises EConvertError.
    const std::string value = LowerCase(Trim(text));
    if (value == "-1" || value == "1" || value == "true")
        return true;
    if (value == "0" || value == "false")
        return false;
    throw EConvertError("'" + text + "' is not a valid boolean value");
}

TTableInfoMapper::TTableInfoMapper() = default;

TTableInfoMapper::TTableInfoMapper(const TDBDictionary* sourceDictionary) : m_sourceDictionary(sourceDictionary) {}

std::unique_ptr<TTableInfo> TTableInfoMapper::Map(const std::string& sourceDB, const std::string& sourceSchema,
                                                  const std::string& destTable, const std::string& destSchema,
                                                  const std::string& destDB, const std::string& sourceTable)
{
    LogDebug("TTableInfoMapper.Map: " + sourceDB + " " + sourceSchema + "." + sourceTable + " to " + destDB + " " +
             destSchema + "." + destTable);
    if (m_sourceDictionary == nullptr)
        throw EConvertError("TTableInfoMapper.Map Error: no source dictionary");
    // The dictionary's description is read first, and PostgreSQL sources then add lengths,
    // sequence columns and skipped indexes.
    std::unique_ptr<TTableInfo> tableInfo = m_sourceDictionary->GetTableInfo(sourceSchema, sourceTable);
    if (NormalizedDBName(sourceDB) == "postgres")
        ReadPostgresSourceDetails(sourceSchema, sourceTable, *tableInfo);
    // The names are overwritten before MapTableInfo, so the pk_ names and notes built there use
    // the destination table name.
    tableInfo->SchemaName = destSchema;
    tableInfo->TableName = destTable;
    MapTableInfo(*tableInfo, sourceDB, destDB);
    return tableInfo;
}

void TTableInfoMapper::ReadPostgresSourceDetails(const std::string& schema, const std::string& table,
                                                 TTableInfo& tableInfo) const
{
    TUniConnection* connection = m_sourceDictionary->Connection();
    // With no connection, or a connection that is not PostgreSQL, the description is used as the
    // dictionary read it.
    if (connection == nullptr || !connection->IsPostgreSQL())
        return;
    TUniQuery query(connection);
    // An empty schema falls back to current_schema() on the server, and rows come back in column
    // order.
    query.SetSQL("select c.column_name, c.character_maximum_length, c.is_identity, c.is_generated, "
                 "c.generation_expression from information_schema.columns c "
                 "where c.table_schema = coalesce(nullif(:schema_name, ''), current_schema()) "
                 "and c.table_name = :table_name order by c.ordinal_position");
    query.ParamByName("schema_name").SetAsString(schema);
    query.ParamByName("table_name").SetAsString(table);
    query.Open();
    std::vector<std::string> sequenceColumns;
    for (; !query.Eof(); query.Next()) {
        const std::string column = query.FieldByName("column_name").AsString();
        const std::string type = tableInfo.FieldTypes.Value(column);
        const std::string length = query.FieldByName("character_maximum_length").AsString();
        // Only character, bit and bit varying get the reported length appended. For example,
        // "character" with length 10 becomes character(10), and other types keep their text.
        if ((type == "character" || type == "bit" || type == "bit varying") && !length.empty())
            tableInfo.FieldTypes.SetValue(column, type + "(" + length + ")");
        // Identity columns and columns whose default calls nextval( are treated as
        // sequence-backed, and ChooseAutoIncrement decides which one keeps numbering.
        if (query.FieldByName("is_identity").AsString() == "YES" ||
            tableInfo.DefaultValues.Value(column).find("nextval(") != std::string::npos)
            sequenceColumns.push_back(column);
        if (query.FieldByName("is_generated").AsString() == "ALWAYS")
            LogTableNote("TTableInfoMapper.Map: column " + column + " of " + schema + "." + table +
                         " is generated in the source (" + query.FieldByName("generation_expression").AsString() +
                         "); its values are copied as plain values");
    }
    query.Close();
    ChooseAutoIncrement(sequenceColumns, schema + "." + table, tableInfo);

    // The second query finds the non-primary indexes that have a predicate or expressions. Each is
    // removed from IndexColumns and from IndexKinds, so no statement is built for it.
    query.SetSQL("select i.relname as index_name, ix.indpred is not null as is_partial from pg_index ix "
                 "join pg_class t on t.oid = ix.indrelid join pg_class i on i.oid = ix.indexrelid "
                 "join pg_namespace n on n.oid = t.relnamespace "
                 "where t.relname = :table_name and n.nspname = coalesce(nullif(:schema_name, ''), current_schema()) "
                 "and not ix.indisprimary and (ix.indpred is not null or ix.indexprs is not null)");
    query.ParamByName("schema_name").SetAsString(schema);
    query.ParamByName("table_name").SetAsString(table);
    query.Open();
    for (; !query.Eof(); query.Next()) {
        const std::string index = query.FieldByName("index_name").AsString();
        const bool partial = query.FieldByName("is_partial").AsBoolean();
        LogTableNote("TTableInfoMapper.Map: " + std::string(partial ? "partial" : "expression") + " index " +
                     index + " of " + schema + "." + table + " skipped");
        tableInfo.IndexColumns.Remove(index);
        const std::string kind = tableInfo.IndexKinds.Value(index);
        // A "No" kind entry with the same name is kept; only real index kinds are removed.
        if (kind == kUniqueIndex || kind == kNonUniqueIndex)
            tableInfo.IndexKinds.Remove(index);
    }
    query.Close();
}

void TTableInfoMapper::ChooseAutoIncrement(const std::vector<std::string>& sequenceColumns, const std::string& table,
                                           TTableInfo& tableInfo)
{
    // MySQL numbers one column per table, and that column must be a key: the sequence-backed
    // column that alone is the primary key keeps numbering new rows; the others become plain
    // integer columns that receive the source's values.
    const std::vector<std::string> key = PrimaryKeyColumns(tableInfo);
    // Given key (id) and sequence columns id and ref_no, id is set to "-1" and keeps numbering,
    // while ref_no is set to "0" and noted. With a two-column key, none of the columns keeps
    // numbering.
    for (const auto& column : sequenceColumns) {
        const bool numbered = key.size() == 1 && key.front() == column;
        tableInfo.AutoIncrements.SetValue(column, BoolEntryText(numbered));
        if (!numbered)
            LogTableNote("TTableInfoMapper.Map: column " + column + " of " + table +
                         " takes its values from a sequence in the source; it becomes a plain integer column");
    }
}

void TTableInfoMapper::MapTableInfo(TTableInfo& tableInfo, const std::string& sourceDB, const std::string& destDB)
{
    // The passes below read these members, so they must be set before the first pass.
    m_sourceDB = sourceDB;
    m_destDB = destDB;
    m_sourceDBNorm = NormalizedDBName(sourceDB);
    m_destDBNorm = NormalizedDBName(destDB);
    // Order matters: defaults are simplified while types are still the source's, the target
    // default rules read the converted types, and key cleanup runs last on the final types and
    // indexes.
    ConvertDefaultValuesBySourceDBType(tableInfo);
    ConvertTypesOf(tableInfo);
    ConvertDefaultValuesByDestDBType(tableInfo);
    CleanUpIndexesAndKeys(tableInfo);
}

std::string TTableInfoMapper::SimplifyDefaultValue(const std::string& value)
{
    std::string result;
    // Any spelling of the clock becomes kCurrentTimestampDefault, and a quoted literal with casts
    // gives its unquoted text.
    if (IsCurrentTimeDefault(value)) {
        result = kCurrentTimestampDefault;
    } else if (const auto literal = QuotedLiteral(value)) {
        result = *literal;
    } else if (value.find("()") != std::string::npos) {
        // A call of a source-side function (gen_random_uuid() and the like): the target cannot run it.
        result.clear();
    } else {
        // The fallback peels text in steps: the inside of the first parenthesis pair, then what
        // follows any remaining "(", then a cast, then an N prefix, then the surrounding quotes.
        // For example, "((0))" gives "(0" and then "0".
        result = value;
        const auto open = result.find('(');
        if (open != std::string::npos && result.find(')') != std::string::npos) {
            const auto close = result.find(')', open);
            if (close != std::string::npos)
                result = result.substr(open + 1, close - open - 1);
        }
        if (const auto rest = result.find('('); rest != std::string::npos)
            result = result.substr(rest + 1);
        // A cast in text that mentions "seq" empties the default. For example,
        // "nextval('id_seq'::regclass)" gives empty.
        if (const auto cast = result.find("::"); cast != std::string::npos)
            result = result.find("seq") != std::string::npos ? std::string() : result.substr(0, cast);
        // Drops only the N of N'x' and leaves the quotes for the next step.
        if (const auto national = result.find("N'"); national != std::string::npos)
            result = result.substr(national + 1);
        if (result.size() >= 2 && result.front() == '\'' && result.back() == '\'')
            result = ReplaceAll(result.substr(1, result.size() - 2), "''", "'");
    }
    LogDebug("TTableInfoMapper.SimplifyDefaultValue: " + value + " => " + result);
    return result;
}

void TTableInfoMapper::ConvertDefaultValuesBySourceDBType(TTableInfo& tableInfo) const
{
    // Walks backwards by position and copies each pair, because SetValue rewrites the entry in
    // place without moving it.
    for (std::size_t i = tableInfo.DefaultValues.Count(); i-- > 0;) {
        const auto [column, old] = tableInfo.DefaultValues[i];
        std::string value = SimplifyDefaultValue(old);
        // For a PostgreSQL source and a different target, an integer column whose original default
        // mentions "seq" loses it. Any other non-empty default that is not a plain literal is
        // dropped with a note.
        if (DatabasesDiffer() && m_sourceDBNorm == "postgres" &&
            LowerCase(tableInfo.FieldTypes.Value(column)).find("int") != std::string::npos &&
            old.find("seq") != std::string::npos) {
            value.clear();
        } else if (DatabasesDiffer() && m_sourceDBNorm == "postgres" && !value.empty() &&
                   !IsPlainLiteralDefault(old)) {
            // The target cannot evaluate the source's expressions; what they would give is unknown.
            LogTableNote("TTableInfoMapper.Map: the default " + old + " of column " + column +
                         " is an expression of the source and is left out");
            value.clear();
        }
        if (value != old)
            LogDebug("TTableInfoMapper.ConvertDefaultValuesBySourceDBType: " + old + " => " + value);
        // Every entry is written back, even when unchanged, and SetValue keeps its place.
        tableInfo.DefaultValues.SetValue(column, value);
    }
}

void TTableInfoMapper::ConvertTypesOf(TTableInfo& tableInfo)
{
    m_fieldTypeMap.SetSourceDB(m_sourceDB);
    m_fieldTypeMap.SetTargetDB(m_destDB);
    // The whole type list is converted at once, together with the set of key and index columns.
    tableInfo.FieldTypes = m_fieldTypeMap.ConvertTypes(tableInfo.FieldTypes, KeyColumns(tableInfo));
    if (!DatabasesDiffer())
        return;
    // Between different databases, an auto-increment column that was mapped to numeric(18,0)
    // becomes bigint.
    for (const auto& [column, flag] : tableInfo.AutoIncrements) {
        if (TextToBool(flag) && tableInfo.FieldTypes.Value(column) == "numeric(18,0)")
            tableInfo.FieldTypes.SetValue(column, "bigint");
    }
}

void TTableInfoMapper::ConvertDefaultValuesByDestDBType(TTableInfo& tableInfo) const
{
    // Only a MySQL target with a different source gets these rules.
    if (!DatabasesDiffer() || m_destDBNorm != "mysql")
        return;
    for (std::size_t i = tableInfo.DefaultValues.Count(); i-- > 0;) {
        const auto [column, old] = tableInfo.DefaultValues[i];
        const std::string type = LowerCase(tableInfo.FieldTypes.Value(column));
        std::string value = old;
        // The first matching rule wins. Blob, text and NULL defaults go, and a clock default
        // survives only on a timestamp or datetime column. Timestamp defaults with an offset
        // become UTC. Bit strings are dropped on binary columns and become their digits on text
        // columns, so b'101' on varchar(3) gives 101.
        if (IsLobType(type) || EqualsIgnoreCase(old, "null"))
            value.clear();
        else if (IsCurrentTimeDefault(old) && !IsTimestampLike(type))
            value.clear();
        else if (IsTimestampLike(type))
            value = ZonedTimestampAsUtc(old);
        else if (type.find("binary") != std::string::npos && StartsWithText(old, "b'"))
            value.clear();   // a bit-string default has no binary form that reads back the same
        else if (IsTextualType(type) && StartsWithText(old, "b'") && old.size() >= 3 && old.back() == '\'')
            value = old.substr(2, old.size() - 3);   // bit strings are held as their text of 0s and 1s
        if (value != old) {
            LogDebug("TTableInfoMapper.ConvertDefaultValuesByDestDBType: " + old + " => " + value);
            tableInfo.DefaultValues.SetValue(column, value);
        }
    }
    // When more than one column has the exact type "timestamp", all of them lose their defaults,
    // while a single such column keeps its default.
    std::vector<std::string> timestampColumns;
    for (const auto& [column, type] : tableInfo.FieldTypes) {
        if (type == "timestamp")
            timestampColumns.push_back(column);
    }
    if (timestampColumns.size() > 1) {
        for (const auto& column : timestampColumns)
            tableInfo.DefaultValues.SetValue(column, "");
    }
}

void TTableInfoMapper::CleanUpIndexesAndKeys(TTableInfo& tableInfo) const
{
    // Runs for every MySQL target, even when the source is MySQL too.
    if (m_destDBNorm != "mysql")
        return;
    // A one-column plain index on a text or blob column would index a prefix only: it goes.
    for (std::size_t i = tableInfo.IndexKinds.Count(); i-- > 0;) {
        const auto [index, kind] = tableInfo.IndexKinds[i];
        const std::string columns = tableInfo.IndexColumns.Value(index);
        // FieldTypes.Value(columns) looks up the whole column list as one name, so only a
        // one-column index finds a type. Multi-column indexes find none and stay.
        if (kind != kNonUniqueIndex || columns.empty() || !IsLobType(tableInfo.FieldTypes.Value(columns)))
            continue;
        LogTableNote("TTableInfoMapper.Map: index " + index + " on " + columns + " dropped, the column type is " +
                     tableInfo.FieldTypes.Value(columns));
        tableInfo.IndexKinds.Remove(index);
        tableInfo.IndexColumns.Remove(index);
    }
    // Runs before the loop below, so the key columns it sets to "0" in AutoIncrements are not made
    // primary again. A flag that is not a strict boolean text raises EConvertError in that loop.
    KeepPrimaryKeyWhole(tableInfo);
    for (const auto& [column, flag] : tableInfo.AutoIncrements) {
        if (StrictTextToBool(flag))
            tableInfo.PrimaryKeys.SetValue(column, kTrueText);
    }
}

void TTableInfoMapper::KeepPrimaryKeyWhole(TTableInfo& tableInfo) const
{
    // A primary key is kept whole or not at all: a key narrowed to some of its columns, or to a
    // prefix of a text column, would take rows that differ only in the rest for duplicates. A key
    // MySQL cannot build as a primary key is kept as a unique key over the same columns, which
    // the table creator builds whole (hashed) or leaves out with a warning.
    const std::vector<std::string> key = PrimaryKeyColumns(tableInfo);
    // An empty key, or one MySQL can build whole, leaves the description unchanged.
    if (key.empty())
        return;
    const std::string obstacle = WholeKeyObstacle(tableInfo, key);
    if (obstacle.empty())
        return;
    // The unique key is named pk_ plus the table name, with "_" added until neither index list
    // holds that name. For example, pk_t becomes pk_t_ when pk_t is taken.
    std::string name = "pk_" + tableInfo.TableName;
    while (tableInfo.IndexKinds.Contains(name) || tableInfo.IndexColumns.Contains(name))
        name += "_";
    const std::string columns = Join(key, ",");
    LogTableNote("TTableInfoMapper.Map: the primary key (" + columns + ") of " + tableInfo.TableName +
                 " cannot be a MySQL primary key (" + obstacle + "); it becomes the unique key " + name);
    // The columns are made NOT NULL explicitly, because PrepareNotNull forces NOT NULL only on
    // primary-key columns and these are no longer primary.
    for (const auto& column : key) {
        tableInfo.PrimaryKeys.SetValue(column, kFalseText);
        tableInfo.AutoIncrements.SetValue(column, kFalseText);
        tableInfo.FieldNotNull.SetValue(column, kTrueText);
    }
    tableInfo.IndexColumns.SetValue(name, columns);
    tableInfo.IndexKinds.SetValue(name, kUniqueIndex);
}

}  // namespace corvantis
