/*
 * Checks after each conversion item that the destination table got what the source gave.
 * BeforeItem records the destination's row count while the item has not yet written, or leaves it
 * unknown (-1). AfterItem hands the check to Compare and turns any exception into a "Not verified"
 * line. Compare checks row counts against the rows read less the rejected and skipped ones, by
 * load type. Only when the counts match and no reason limits the check to counts does
 * FingerprintLine compare aggregates that the source and destination servers compute at the same
 * time, per key range and then per column.
 */
#include "app/ULoadVerifier.h"

#include "app/UGridDataConverter.h"
#include "base/UAppConfig.h"
#include "base/UErrors.h"
#include "base/ULog.h"
#include "base/URttiUtil.h"
#include "base/UStrUtils.h"
#include "db/UPgTypeTable.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "dialect/UDBHelper.h"
#include "dialect/UFingerprintSql.h"
#include "engine/UUniDBReader.h"
#include "engine/UUniDBWriter.h"
#include "logon/UDBObjectFactory.h"
#include "options/UConvertRowsSelectOptions.h"
#include "options/UProcessObjects.h"
#include "options/USourceOptions.h"
#include "options/UTableDestOptions.h"
#include "options/UTableSourceOptions.h"

#include <exception>
#include <functional>
#include <thread>
#include <utility>

namespace corvantis {

namespace {

// A new dialect helper on each call, found by a class name made from the connection's provider
// name and owned by the returned pointer.
std::unique_ptr<TDBHelper> HelperFor(const TUniConnection& connection)
{
    return TRttiUtil::CreateAs<TDBHelper>(QualifiedClassName(connection.ProviderName(), "DBHelper"), "TDBHelper");
}

// The name comes from the helper of the connection passed in, so it is written the way that
// connection's dialect writes table names.
std::string DestTable(const TTableDestOptions& dest, const TUniConnection& connection)
{
    return HelperFor(connection)->FullTableName(dest.Schema(), dest.TableName());
}

// The table name is pasted into the SQL as text. Parameter checking is off here, and on the other
// statements built from pasted text, so that text is not scanned for parameters.
std::int64_t CountRows(TUniConnection& connection, const std::string& table)
{
    TUniQuery query(&connection);
    query.SetParamCheck(false);
    query.SetSQL("select count(*) from " + table);
    query.Open();
    return query.Field(0).AsLargeInt();
}

// The first line of an error text, cut to the log's statement limit; a text that SplitLines finds
// no lines in is used whole.
std::string FirstLine(const std::string& text)
{
    const auto lines = SplitLines(text);
    return LogExcerpt(lines.empty() ? text : lines.front(), kLogStatementLimit);
}

// One compared column: its canonical text on each side and the name the log gives it.
struct TPlanColumn {
    std::string name;
    // Set from the destination's MySQL data type; ChooseKeyRanges needs it to use this column as a
    // key.
    bool destInteger = false;
    // The quoted "c<n>" name that sourceFrom gives to the source column this one was matched to.
    std::string sourceAlias;
    std::string destQuoted;
    TCanonKind kind = TCanonKind::Text;
    // The canonical SQL expressions for each side, in that side's dialect, built by MakePlan from
    // kind and the column's types.
    std::string source;
    std::string dest;
};

// What both fingerprint statements read, and where the key ranges are cut.
struct TPlan {
    std::string sourceFrom;               // "(<statement>) as v(c0, c1, ...)"
    std::string destFrom;                 // the destination table
    std::vector<TPlanColumn> columns;
    std::string sourceKey, destKey;       // a column for key ranges; "" for one statement
    std::vector<std::int64_t> cuts;       // range limits between the statements
    std::function<bool()> stopped;        // a Stop of the run ends the comparison between two ranges
};

struct TColumnOfSource {
    std::string name;
    TFingerprintColumnType type;
};

// The scale a numeric's type modifier holds (negative scales included), -1 for none.
int NumericScale(const TUniColumnInfo& info)
{
    // Takes off the 4-byte header, keeps the low 11 bits and sign-extends them. numeric(10,2):
    // 655366 - 4 = 655362, & 0x7ff = 2, ^ 1024 = 1026, - 1024 = 2. A scale of -3 leaves 2045, ^
    // 1024 = 1021, - 1024 = -3. A modifier below 4, as on a numeric without precision, gives -1.
    constexpr int kHeader = 4;
    if (info.pgTypeOid != pg_oid::kNumeric || info.pgTypeMod < kHeader)
        return -1;
    return (((info.pgTypeMod - kHeader) & 0x7ff) ^ 1024) - 1024;
}

// Only the type id and the scale are filled; the MySQL fields of the type stay at their defaults.
TFingerprintColumnType PgColumnType(const TUniColumnInfo& info)
{
    TFingerprintColumnType type;
    type.pgOid = info.pgTypeOid;
    type.scale = NumericScale(info);
    return type;
}

// With "limit 0" the statement returns no rows, only the names and types of its columns, in the
// statement's order.
std::vector<TColumnOfSource> SourceColumns(TUniConnection& source, const std::string& statement)
{
    TUniQuery query(&source);
    query.SetParamCheck(false);
    query.SetSQL("select * from (" + statement + ") as v limit 0");
    query.Open();
    std::vector<TColumnOfSource> columns;
    for (int i = 0; i < query.FieldCount(); ++i)
        columns.push_back({query.FieldName(i), PgColumnType(query.ColumnInfo(i))});
    return columns;
}

struct TDestColumn {
    std::string name;
    TFingerprintColumnType type;
};

// The number after the first "(" in a MySQL COLUMN_TYPE: "bit(8)" gives 8, a type without
// parentheses gives 1. Any type with parentheses is parsed, so "varchar(20)" gives 20.
int BitWidth(const std::string& columnType)
{
    const std::size_t open = columnType.find('(');
    return open == std::string::npos ? 1 : std::atoi(columnType.c_str() + open + 1);
}

// On MySQL the columns come from information_schema in ordinal order; an empty schema option falls
// back to the current database through coalesce(nullif(...)). Elsewhere the table is probed with
// "limit 0", as the source is, and `table` is used only there.
std::vector<TDestColumn> DestColumns(TUniConnection& dest, const TTableDestOptions& options, const std::string& table)
{
    std::vector<TDestColumn> columns;
    TUniQuery query(&dest);
    if (dest.IsMySQL()) {
        query.SetSQL("select COLUMN_NAME, DATA_TYPE, COLUMN_TYPE, NUMERIC_SCALE, CHARACTER_SET_NAME "
                     "from information_schema.COLUMNS where TABLE_SCHEMA = coalesce(nullif(:s, ''), database()) and TABLE_NAME = :t "
                     "order by ORDINAL_POSITION");
        query.ParamByName("s").SetAsString(Trim(options.Schema()));
        query.ParamByName("t").SetAsString(Trim(options.TableName()));
        query.Open();
        for (; !query.Eof(); query.Next()) {
            TDestColumn column{query.AsString(0), {}};
            column.type.myDataType = LowerCase(query.AsString(1));
            column.type.myBitWidth = BitWidth(query.AsString(2));
            // A NULL NUMERIC_SCALE, as on non-numeric columns, becomes -1, the same "no scale"
            // value NumericScale uses.
            column.type.scale = query.IsNull(3) ? -1 : static_cast<int>(query.Field(3).AsLargeInt());
            column.type.myUtf8mb4 = LowerCase(query.AsString(4)) == "utf8mb4";
            columns.push_back(column);
        }
        return columns;
    }
    query.SetParamCheck(false);
    query.SetSQL("select * from " + table + " limit 0");
    query.Open();
    for (int i = 0; i < query.FieldCount(); ++i)
        columns.push_back({query.FieldName(i), PgColumnType(query.ColumnInfo(i))});
    return columns;
}

// The source columns the item wrote, in the writer's order (the reader is closed by now).
std::vector<std::string> WrittenColumns(const TSourceOptions& source)
{
    // No selection means every origin column was written, in origin order.
    if (source.SelectedColumns.empty())
        return source.OriginColumnNames;
    std::vector<std::string> names;
    // Positions outside the origin columns are dropped, so later names move up one place.
    for (const int position : source.SelectedColumns)
        if (position >= 0 && position < source.OriginColumnCount())
            names.push_back(source.OriginColumnNames[static_cast<std::size_t>(position)]);
    return names;
}

// An exact match wins over a match that differs only in case, even when the latter comes first: in
// "ID", "id", looking up "id" gives 1. No match gives -1.
template <typename T>
int FindByName(const std::vector<T>& columns, const std::string& name)
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == name)
            return static_cast<int>(i);
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (EqualsIgnoreCase(columns[i].name, name))
            return static_cast<int>(i);
    return -1;
}

// The destination field the item's column `index` went into: the field map's, else the table's
// column at that place.
std::string DestColumnName(const TTableDestOptions& dest, const std::vector<TDestColumn>& columns, int index)
{
    // Positions past the field map fall back to the table's column at the same place, and past the
    // table to "", which MakePlan refuses.
    if (index < dest.FieldCount())
        return dest.FieldName(index);
    const auto at = static_cast<std::size_t>(index);
    return at < columns.size() ? columns[at].name : std::string();
}

// 3 gives "c3" in double quotes. The fingerprint statements refer to source columns by these
// positional names, not by the names the statement gives them.
std::string Alias(int index) { return "\"c" + std::to_string(index) + "\""; }

TPlan MakePlan(const TConvertItem& item, TUniConnection& source, TUniConnection& dest, const std::string& statement)
{
    // Compare has already checked that the destination options are table options; a reference
    // dynamic_cast throws std::bad_cast otherwise.
    auto& destOptions = dynamic_cast<TTableDestOptions&>(*item.DestOptions);
    TPlan plan;
    plan.destFrom = DestTable(destOptions, dest);
    const auto sourceColumns = SourceColumns(source, statement);
    std::string aliases;
    // One alias per column of the probed statement, so "v(c0, c1, ...)" renames all of them by
    // position.
    for (std::size_t i = 0; i < sourceColumns.size(); ++i)
        aliases += (i ? ", " : "") + Alias(static_cast<int>(i));
    plan.sourceFrom = "(" + statement + ") as v(" + aliases + ")";
    const auto destColumns = DestColumns(dest, destOptions, plan.destFrom);
    const auto destHelper = HelperFor(dest);
    const std::vector<std::string> written = WrittenColumns(*item.SourceOptions);
    // Columns go in the writer's order; i indexes the destination field, s the matched source
    // column, which need not be i.
    for (int i = 0; i < static_cast<int>(written.size()); ++i) {
        const std::string& sourceName = written[static_cast<std::size_t>(i)];
        const int s = FindByName(sourceColumns, sourceName);
        const std::string destName = DestColumnName(destOptions, destColumns, i);
        const int d = FindByName(destColumns, destName);
        // A column found on one side only ends the plan with an error, which AfterItem reports as
        // "Not verified".
        if (s < 0 || d < 0 || destName.empty())
            throw EConvertError("the column " + sourceName + " has no counterpart to compare with");
        const TDestColumn& destColumn = destColumns[static_cast<std::size_t>(d)];
        const TFingerprintColumnType& sourceType = sourceColumns[static_cast<std::size_t>(s)].type;
        // The kind is chosen from both sides' types together, so both canonical texts of a column
        // are built for the same kind.
        const TCanonKind kind = CanonKindOf(sourceType, destColumn.type, dest.IsMySQL());
        const std::string quoted = destHelper->QuoteName(destColumn.name);
        plan.columns.push_back({destColumn.name, MyIsIntegerType(destColumn.type.myDataType), Alias(s), quoted, kind,
                                PgCanonicalText(kind, sourceType, Alias(s)),
                                dest.IsMySQL() ? MyCanonicalText(kind, destColumn.type, quoted)
                                               : PgCanonicalText(kind, destColumn.type, quoted)});
    }
    return plan;
}

// The source table's one-column integer primary key, when it is copied into an indexed integer
// column: the fingerprint statements then read key ranges.
void ChooseKeyRanges(TPlan& plan, const TConvertItem& item, TUniConnection& source, TUniConnection& dest,
                     std::int64_t rows)
{
    // Ranges are used only for a table source with more rows read than verifyChunkRows and a MySQL
    // destination; otherwise cuts stays empty and each side runs one statement.
    const auto* table = dynamic_cast<const TTableSourceOptions*>(item.SourceOptions);
    const std::int64_t chunkRows = AppConfig().verifyChunkRows;
    if (!table || rows <= chunkRows || !dest.IsMySQL())
        return;
    TUniQuery key(&source);
    // The catalog query finds a one-column primary key whose type is one of the three listed type
    // ids; no row means no ranges.
    key.SetSQL("select a.attname from pg_index i join pg_attribute a on a.attrelid = i.indrelid "
               "and a.attnum = i.indkey[0] where i.indrelid = to_regclass(:t) and i.indisprimary "
               "and i.indnatts = 1 and a.atttypid in (20, 21, 23)");
    key.ParamByName("t").SetAsString(table->QualifiedTableName());
    key.Open();
    if (key.Eof())
        return;
    const std::string keyName = key.AsString(0);
    int position = -1;
    const std::vector<std::string> written = WrittenColumns(*item.SourceOptions);
    // The key must be among the written columns, compared exactly; with repeated names the last
    // one wins.
    for (std::size_t i = 0; i < written.size(); ++i)
        if (written[i] == keyName)
            position = static_cast<int>(i);
    if (position < 0 || !plan.columns[static_cast<std::size_t>(position)].destInteger)
        return;
    auto& destOptions = dynamic_cast<TTableDestOptions&>(*item.DestOptions);
    const std::string destKey = plan.columns[static_cast<std::size_t>(position)].name;
    // The destination must have an index whose first column is the key column, so that range
    // conditions there can use it.
    TUniQuery index(&dest);
    index.SetSQL("select count(*) from information_schema.STATISTICS where TABLE_SCHEMA = "
                 "coalesce(nullif(:s, ''), database()) and TABLE_NAME = :t and COLUMN_NAME = :c and SEQ_IN_INDEX = 1");
    index.ParamByName("s").SetAsString(Trim(destOptions.Schema()));
    index.ParamByName("t").SetAsString(Trim(destOptions.TableName()));
    index.ParamByName("c").SetAsString(destKey);
    index.Open();
    if (index.Field(0).AsLargeInt() == 0)
        return;
    const std::string& sourceKey = plan.columns[static_cast<std::size_t>(position)].sourceAlias;
    TUniQuery names(&source);
    names.SetParamCheck(false);
    // The bounds are read from the wrapped statement through the key's alias; a NULL minimum means
    // no rows, and no ranges.
    names.SetSQL("select min(" + sourceKey + "), max(" + sourceKey + ") from " + plan.sourceFrom);
    names.Open();
    if (names.IsNull(0))
        return;
    const std::int64_t low = names.Field(0).AsLargeInt();
    const std::int64_t high = names.Field(1).AsLargeInt();
    // rows = 250000 and chunkRows = 100000 give 3 chunks; low 1 and high 300 give width 100 and
    // cuts 101 and 201. The width is computed in long double so high - low + 1 cannot overflow an
    // int64.
    const std::int64_t chunks = (rows + chunkRows - 1) / chunkRows;
    const long double width = (static_cast<long double>(high) - static_cast<long double>(low) + 1) / chunks;
    for (std::int64_t c = 1; c < chunks; ++c)
        plan.cuts.push_back(low + static_cast<std::int64_t>(width * c));
    plan.sourceKey = sourceKey;
    plan.destKey = HelperFor(dest)->QuoteName(destKey);
}

// Range 0 has only an upper limit and the last range only a lower one. With cuts 101 and 201,
// chunk 1 gives " where k >= 101 and k < 201". Without a key or cuts there is no condition at all.
std::string RangeCondition(const std::string& key, const std::vector<std::int64_t>& cuts, std::size_t chunk)
{
    if (key.empty() || cuts.empty())
        return {};
    std::vector<std::string> parts;
    if (chunk > 0)
        parts.push_back(key + " >= " + std::to_string(cuts[chunk - 1]));
    if (chunk < cuts.size())
        parts.push_back(key + " < " + std::to_string(cuts[chunk]));
    return " where " + Join(parts, " and ");
}

// Every field as text, so the two sides' results are compared as strings.
std::vector<std::string> Row(TUniQuery& query)
{
    std::vector<std::string> values;
    for (int i = 0; i < query.FieldCount(); ++i)
        values.push_back(query.AsString(i));
    return values;
}

// Per range: the rows, the values that are not NULL in each column and the sum of the row hashes.
// Fills the ranges first, first + step, ... of `result`.
void RowFingerprints(TUniConnection& connection, const TPlan& plan, bool source, std::size_t first, std::size_t step,
                     std::vector<std::vector<std::string>>& result)
{
    const bool mysql = connection.IsMySQL();
    std::string items = "count(*)";
    TCanonColumns canonicals;
    for (const TPlanColumn& column : plan.columns) {
        items += ", count(" + (source ? column.sourceAlias : column.destQuoted) + ")";
        canonicals.emplace_back(column.kind, source ? column.source : column.dest);
    }
    items += ", " + (mysql ? MyRowFingerprintItem(canonicals) : PgRowFingerprintItem(canonicals));
    // first and step let two connections share the ranges: 0, 2, 4 ... on one and 1, 3, 5 ... on
    // the other.
    for (std::size_t chunk = first; chunk < result.size(); chunk += step) {
        if (plan.stopped && plan.stopped())
            throw EConvertError("the run was stopped");
        TUniQuery query(&connection);
        query.SetParamCheck(false);
        query.SetSQL("select " + items + " from " + (source ? plan.sourceFrom : plan.destFrom) +
                     RangeCondition(source ? plan.sourceKey : plan.destKey, plan.cuts, chunk));
        query.Open();
        result[chunk] = Row(query);
    }
}

// One range column by column: per column, the values that are not NULL and the sum of their hashes.
std::vector<std::string> ColumnFingerprints(TUniConnection& connection, const TPlan& plan, bool source, std::size_t chunk)
{
    const bool mysql = connection.IsMySQL();
    std::string items;
    for (const TPlanColumn& column : plan.columns) {
        const std::string& canonical = source ? column.source : column.dest;
        items += (items.empty() ? "" : ", ") + (mysql ? MyFingerprintItems(canonical) : PgFingerprintItems(canonical));
    }
    TUniQuery query(&connection);
    query.SetParamCheck(false);
    query.SetSQL("select " + items + " from " + (source ? plan.sourceFrom : plan.destFrom) +
                 RangeCondition(source ? plan.sourceKey : plan.destKey, plan.cuts, chunk));
    query.Open();
    return Row(query);
}

// Runs `other` on a thread of its own while this thread runs `here`; an error of either is raised
// once both have ended.
void RunTogether(const std::function<void()>& other, const std::function<void()>& here)
{
    std::exception_ptr otherError;
    std::thread thread([&] {
        try {
            other();
        } catch (...) {
            otherError = std::current_exception();
        }
    });
    std::exception_ptr hereError;
    try {
        here();
    } catch (...) {
        hereError = std::current_exception();
    }
    thread.join();
    if (hereError || otherError)
        std::rethrow_exception(hereError ? hereError : otherError);
}

// The source's work and the destination's at the same time, each server computing its side.
template <typename TResult>
std::pair<TResult, TResult> BothSides(const std::function<TResult(bool source)>& work)
{
    TResult sourceResult;
    TResult destResult;
    RunTogether([&] { sourceResult = work(true); }, [&] { destResult = work(false); });
    return {std::move(sourceResult), std::move(destResult)};
}

// The ranges in which to look column by column; the first few are enough to name the columns.
constexpr std::size_t kRangesSearched = 8;

}  // namespace

// m_before stays -1, "unknown", for a table the run created, for no data transfer and for output
// to an SQL file. A failed count is logged but not raised, so Compare then reports "not known"
// unless the item empties the table.
void TLoadVerifier::BeforeItem(const TConvertItem& item, bool tableCreated)
{
    m_before = -1;
    auto* dest = dynamic_cast<const TTableDestOptions*>(item.DestOptions);
    if (!dest || tableCreated || !dest->TransfersData() || !dest->SqlFileName().empty())
        return;
    try {
        TUniConnection& connection = TargetDBObjectFactory().GetConnection();
        m_before = CountRows(connection, DestTable(*dest, connection));
    } catch (const std::exception& e) {
        LogError(std::string("TLoadVerifier.BeforeItem: ") + e.what());
    }
}

// Items that transfer no data get an empty outcome. An exception becomes a "Not verified" line
// with its first line and a false flag, so it is not reported as a difference.
TVerifyOutcome TLoadVerifier::AfterItem(const TConvertItem& item, const TGridDataConverter& converter, bool tableCreated)
{
    if (!item.DestOptions || !item.DestOptions->TransfersData())
        return {};
    try {
        return Compare(item, converter, tableCreated);
    } catch (const std::exception& e) {
        return {"Not verified: " + FirstLine(e.what()), false};
    }
}

// expected = rows read - rejected - skipped: 1000 read, 5 rejected and 10 skipped give 985. The
// count-only checks come first; fingerprints are compared only when the counts match and none of
// the listed reasons applies.
TVerifyOutcome TLoadVerifier::Compare(const TConvertItem& item, const TGridDataConverter& converter, bool tableCreated)
{
    auto* writer = dynamic_cast<TUniDBWriter*>(item.Writer);
    auto* dest = dynamic_cast<TTableDestOptions*>(item.DestOptions);
    auto* reader = item.SourceOptions ? dynamic_cast<TUniDBReader*>(&item.SourceOptions->Reader()) : nullptr;
    if (!writer || !dest || !writer->Connection())
        return {"Not verified: the rows went to a file, not to a database table.", false};
    if (!reader || !reader->Connection())
        return {"Not verified: the source is not a database table or query.", false};
    TUniConnection& destConnection = *writer->Connection();
    const TConvertStatus& status = converter.Status();
    const std::int64_t read = converter.RowsRead();
    const std::int64_t expected = read - status.ErrorCount - status.Skipped;
    // Load types are compared trimmed and in lower case.
    const std::string mode = LowerCase(Trim(dest->LoadType()));
    // Replace empties the table only for an item with its own writer or for the first item of a
    // shared one; later items of a shared writer add to the earlier items' rows and need m_before.
    const bool emptied = tableCreated || (mode == "replace" && (!item.SharedWriter() || item.IsFirstItem()));
    if (!emptied && m_before < 0)
        return {"Not verified: the destination's rows before the item are not known.", false};
    const std::int64_t before = emptied ? 0 : m_before;
    const std::int64_t after = CountRows(destConnection, DestTable(*dest, destConnection));
    const std::int64_t added = after - before;
    const std::string counts = std::to_string(read) + " read, " + std::to_string(status.ErrorCount) + " rejected, " +
                               std::to_string(status.Skipped) + " skipped as duplicates";
    if (mode == "update") {
        // Update must not change the row count at all.
        if (added != 0)
            return {"Verification failed: Update changed the table's " + std::to_string(before) + " rows to " +
                        std::to_string(after) + ".", true};
        return {"Verified: the table holds its " + std::to_string(after) +
                    " rows (count only: Update changes rows in place).", false};
    }
    if (mode == "upsert") {
        // Upsert may add anything from none to all of the expected rows, since the rest can update
        // rows already there.
        if (added < 0 || added > expected)
            return {"Verification failed: Upsert of " + std::to_string(expected) + " rows took the table from " +
                        std::to_string(before) + " to " + std::to_string(after) + " rows.", true};
        return {"Verified: " + std::to_string(added) + " rows added, the others updated (count only: Upsert changes "
                "rows in place).", false};
    }
    if (added != expected)
        return {std::string("Verification failed: the destination ") + (before ? "gained " : "holds ") + std::to_string(added) +
                    " rows, the item wrote " + std::to_string(expected) + " (" + counts + ").", true};
    std::string countOnly;
    // The reasons are checked in this order and only the first applies; in each case the
    // fingerprints would not match the whole source.
    if (before > 0)
        countOnly = "the table held rows before";
    else if (converter.Stopped())
        countOnly = "the item was stopped";
    else if (item.RowsSelect && item.RowsSelect->IsPartRows())
        countOnly = "a row window was read";
    else if (status.ErrorCount > 0)
        countOnly = "rows were rejected";
    else if (status.Skipped > 0)
        countOnly = "duplicates were skipped";
    if (!countOnly.empty())
        return {"Verified: " + std::to_string(added) + " rows (count only: " + countOnly + ").", false};
    bool differs = false;
    std::string line = FingerprintLine(item, converter, *reader->Connection(), destConnection, differs);
    return {line, differs};
}

// Builds the plan, cuts it into key ranges where it can and lets a Stop of the converter end the
// work between ranges. Both servers then compute row fingerprints at the same time, and differing
// ranges are compared column by column. The verdict puts differing row counts first, then
// differing columns, then values that match per column but sit in other rows.
std::string TLoadVerifier::FingerprintLine(const TConvertItem& item, const TGridDataConverter& converter,
                                           TUniConnection& source, TUniConnection& dest, bool& differs)
{
    auto* reader = dynamic_cast<TUniDBReader*>(&item.SourceOptions->Reader());
    TPlan plan = MakePlan(item, source, dest, reader->Statement);
    ChooseKeyRanges(plan, item, source, dest, converter.RowsRead());
    plan.stopped = [&converter] { return converter.Stopped(); };
    if (plan.columns.empty())
        throw EConvertError("no column of the item could be compared");
    using TRows = std::vector<std::vector<std::string>>;
    const auto [sourcePrints, destPrints] = BothSides<TRows>([&](bool onSource) {
        TRows rows(plan.cuts.size() + 1);
        // The source, and a destination with a single range, run all ranges on one connection.
        if (onSource || rows.size() == 1) {
            RowFingerprints(onSource ? source : dest, plan, onSource, 0, 1, rows);
            return rows;
        }
        // The destination does the dearer half of the work: two of its connections share the ranges.
        TUniConnection sibling = ConnectSibling(dest);
        RunTogether([&] { RowFingerprints(sibling, plan, false, 1, 2, rows); },
                    [&] { RowFingerprints(dest, plan, false, 0, 2, rows); });
        return rows;
    });
    std::int64_t sourceRows = 0;
    std::int64_t destRows = 0;
    std::vector<bool> columnDiffers(plan.columns.size(), false);
    std::size_t searched = 0;
    bool rangeDiffers = false;
    for (std::size_t chunk = 0; chunk < sourcePrints.size(); ++chunk) {
        // Field 0 is each range's row count; a value std::stoll cannot read throws, and AfterItem
        // reports that as "Not verified".
        sourceRows += std::stoll(sourcePrints[chunk][0]);
        destRows += std::stoll(destPrints[chunk][0]);
        // Ranges are compared as whole rows of text: the row count, each column's count of values
        // that are not NULL, and the row fingerprint.
        if (sourcePrints[chunk] == destPrints[chunk])
            continue;
        rangeDiffers = true;
        // Past the limit, a differing range still sets rangeDiffers and adds to the counts, but
        // gets no column queries.
        if (searched == kRangesSearched)
            continue;
        ++searched;
        const auto [sourceColumns, destColumns] = BothSides<std::vector<std::string>>(
            [&](bool onSource) { return ColumnFingerprints(onSource ? source : dest, plan, onSource, chunk); });
        // A column differs when either of its two values differs on the two sides in this range.
        for (std::size_t c = 0; c < plan.columns.size(); ++c)
            if (sourceColumns[2 * c] != destColumns[2 * c] || sourceColumns[2 * c + 1] != destColumns[2 * c + 1])
                columnDiffers[c] = true;
    }
    std::vector<std::string> differing;
    for (std::size_t c = 0; c < plan.columns.size(); ++c)
        if (columnDiffers[c])
            differing.push_back(plan.columns[c].name);
    const std::string columns = std::to_string(plan.columns.size()) + " columns";
    // A row count difference is reported before any column, even when columns differ too.
    if (sourceRows != destRows) {
        differs = true;
        return "Verification failed: the source now holds " + std::to_string(sourceRows) + " rows, the destination " +
               std::to_string(destRows) + ".";
    }
    if (!differing.empty()) {
        differs = true;
        return "Verification failed: " + std::to_string(destRows) + " rows, " + std::to_string(differing.size()) +
               " of " + columns + " differ: " + Join(differing, ", ");
    }
    // The ranges differ but no searched range names a column: each column's aggregates match, so
    // the values are the same but sit in other rows.
    if (rangeDiffers) {
        differs = true;
        return "Verification failed: " + std::to_string(destRows) + " rows; each column holds the source's values, "
               "but not in the same rows";
    }
    return "Verified: " + std::to_string(destRows) + " rows, " + columns + " identical";
}

}  // namespace corvantis
