#include "app/UTableStreams.h"

#include "app/UBufferedOutputer.h"
#include "app/URunLane.h"
#include "base/UErrors.h"
#include "base/URttiUtil.h"
#include "base/ULog.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "dialect/UMysqlDBHelper.h"
#include "dialect/UPostgresDBHelper.h"
#include "engine/UTableStruct.h"
#include "engine/UUniDBReader.h"
#include "engine/UUniDBWriter.h"
#include "logon/UDBObjectFactory.h"
#include "options/UConvertRowsSelectOptions.h"
#include "options/UProcessObjects.h"
#include "options/UTableDestOptions.h"
#include "options/UTableSourceOptions.h"

#include <algorithm>
#include <set>
#include <thread>

namespace corvantis {

namespace {

std::string JoinNames(const std::vector<std::string>& names)
{
    std::string text;
    for (const auto& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::set<std::string> LowerSet(const std::vector<std::string>& names)
{
    std::set<std::string> set;
    for (const auto& name : names)
        set.insert(LowerCase(Trim(name)));
    return set;
}

bool Includes(const std::set<std::string>& outer, const std::set<std::string>& inner)
{
    return std::includes(outer.begin(), outer.end(), inner.begin(), inner.end());
}

// A writer's own copy of the destination's structure, so that each stream's writer works alone.
void CopyTableStruct(const TTableStruct& from, TTableStruct& to)
{
    to.SetDBType(from.DBType());
    to.DateFormats = from.DateFormats;
    to.NullIfs = from.NullIfs;
    to.NumericColumns = from.NumericColumns;
    to.ColumnNames = from.ColumnNames;
    to.ColumnDBTypes = from.ColumnDBTypes;
    to.FieldTypes = from.FieldTypes;
    to.SelectedColumnNames = from.SelectedColumnNames;
    to.SourceIndexes = from.SourceIndexes;
    to.SchemaName = from.SchemaName;
    to.TableName = from.TableName;
    to.ImportMode = from.ImportMode;
    to.KeyField = from.KeyField;
    to.SourceDBType = from.SourceDBType;
    to.SourceFieldTypes = from.SourceFieldTypes;
}

}  // namespace

struct TTableStreams::TStream {
    explicit TStream(const TProcessObjects& objects) : lane(objects) {}
    TRunLane lane;
    TUniDBReader reader;
    TTableStruct table;
    std::unique_ptr<TUniDBWriter> writer;
    TConvertItem item;
    TGridDataConverter converter;
    TBufferedOutputer lines;
    std::thread thread;
    std::exception_ptr error;
};

TTableStreams::TTableStreams(TConvertItem& item, const std::atomic<bool>& leaderStop) : m_item(item)
{
    m_share.badFile = &item.BadFile;
    m_share.leaderStop = &leaderStop;
}

TTableStreams::~TTableStreams()
{
    m_share.abort.store(true);
    for (auto& stream : m_streams) {
        if (stream->thread.joinable())
            stream->thread.join();
    }
    EndSnapshot();
}

// Whether the streams together copy exactly what one stream would: a table source with a key, and a
// destination where rows of different ranges can never meet (each of its unique keys, and an
// update key, holds the whole source key).
std::string TTableStreams::CheckItem(std::vector<std::string>& sourceKey, std::vector<std::string>& destKey) const
{
    if (!m_item.SourceOptions || !m_item.DestOptions)
        return "it has no table options.";
    if (m_item.SharedWriter())
        return "the items share one destination table.";
    auto* source = dynamic_cast<TTableSourceOptions*>(m_item.SourceOptions);
    if (!source)
        return "the source is a query.";
    if (m_item.RowsSelect && m_item.RowsSelect->IsPartRows())
        return "a row window is set.";
    auto* reader = dynamic_cast<TUniDBReader*>(m_item.Reader);
    auto* writer = dynamic_cast<TUniDBWriter*>(m_item.Writer);
    auto* dest = dynamic_cast<TTableDestOptions*>(m_item.DestOptions);
    if (!reader || !writer || !dest || !writer->Connection() || !writer->Connection()->IsMySQL())
        return "the destination is no MySQL table.";
    TUniConnection& sourceConnection = SourceDBObjectFactory().GetConnection();
    if (!sourceConnection.IsPostgreSQL())
        return "the source is no PostgreSQL table.";
    if (LowerCase(reader->Statement).find(" where ") != std::string::npos)
        return "the source statement has a condition of its own.";
    sourceKey = TPostgresDBHelper().RowKeyColumns(sourceConnection, source->Schema(), source->TableName());
    if (sourceKey.empty())
        return "the source table has no primary key and no unique key on NOT NULL columns.";
    const std::vector<std::string>& destColumns = dest->TableStruct().SelectedColumnNames;
    for (const std::string& column : sourceKey) {
        std::size_t k = 0;
        for (; k < destColumns.size(); ++k) {
            const int origin = source->SelectedColumns.empty() ? static_cast<int>(k) : (
                k < source->SelectedColumns.size() ? source->SelectedColumns[k] : -1);
            if (origin >= 0 && origin < source->OriginColumnCount() &&
                source->OriginColumnNames[static_cast<std::size_t>(origin)] == column)
                break;
        }
        if (k == destColumns.size())
            return "the key column " + column + " is not copied.";
        destKey.push_back(destColumns[k]);
    }
    const std::set<std::string> key = LowerSet(destKey);
    const TTableStruct& table = dest->TableStruct();
    const auto keys = TMysqlDBHelper().UniqueKeys(*writer->Connection(), table.SchemaName, table.TableName);
    if (keys.empty())
        return "the destination table has no key.";
    for (const auto& unique : keys) {
        if (!Includes(LowerSet(unique), key))
            return "the destination key (" + JoinNames(unique) + ") does not hold the source's key (" +
                   JoinNames(destKey) + ").";
    }
    const std::string mode = LowerCase(table.ImportMode);
    if (mode != "append" && mode != "replace") {
        std::vector<std::string> updateKey;
        for (const std::string& part : Split(table.KeyField, ','))
            updateKey.push_back(part);
        if (!Includes(LowerSet(updateKey), key))
            return "the update key (" + table.KeyField + ") does not hold the source's key (" + JoinNames(destKey) +
                   ").";
    }
    return {};
}

std::string TTableStreams::Plan(int count)
{
    std::vector<std::string> sourceKey;
    std::vector<std::string> destKey;
    try {
        const std::string refusal = CheckItem(sourceKey, destKey);
        if (!refusal.empty())
            return refusal;
    } catch (const std::exception& e) {
        return std::string("its keys cannot be read (") + Trim(e.what()) + ").";
    }
    m_source = &SourceDBObjectFactory().GetConnection();
    TUniConnection& source = *m_source;
    if (source.InTransaction())
        return "its source connection is in a transaction.";
    const TPostgresDBHelper helper;
    for (const std::string& column : sourceKey)
        m_keyColumns.push_back(helper.QuoteName(column));
    auto& reader = dynamic_cast<TUniDBReader&>(*m_item.Reader);
    try {
        source.StartTransaction(TIsolationLevel::RepeatableRead, true);
        m_snapshotOpen = true;
        TUniQuery query(&source);
        query.SetSQL("select pg_export_snapshot()");
        query.Open();
        m_snapshot = query.AsString(0);
        query.Close();
        Boundaries(sourceKey, count);
        if (m_bounds.empty()) {
            EndSnapshot();
            return "the table has too few rows.";
        }
    } catch (const std::exception& e) {
        EndSnapshot();
        return std::string("its snapshot cannot be shared (") + Trim(e.what()) + ").";
    }
    m_baseStatement = reader.Statement;
    reader.Statement = m_baseStatement + " where " + RangeCondition(0);
    m_description = "The table is copied in " + std::to_string(m_bounds.size() + 1) + " streams by key ranges of (" +
                    JoinNames(sourceKey) + ").";
    return {};
}

// The key values that start the second to last range, read in the snapshot: the rows split about
// evenly. A big table's bounds are quantiles of a sample of its pages, which costs a fraction of
// walking the key to the exact positions: at least some ten thousand keys from at least four
// thousand pages (a page holds neighbouring keys, so it is the pages that make the quantiles
// close: within about 2 % of the rows). A small table's bounds (or those of one the server has no
// estimate for yet) are read at the exact positions.
void TTableStreams::Boundaries(const std::vector<std::string>& sourceKey, int count)
{
    constexpr long long kSampleFrom = 50000;   // estimated rows from which the bounds are sampled
    constexpr double kSampleRows = 10000;
    constexpr double kSamplePages = 4000;
    auto& reader = dynamic_cast<TUniDBReader&>(*m_item.Reader);
    TUniConnection& source = *m_source;
    const std::string table = TPostgresDBHelper().FullTableName(reader.SchemaName, reader.TableName);
    std::string keys;
    std::string texts;
    for (const std::string& column : m_keyColumns) {
        // Qualified, so that the order is the key's own and not that of the text columns of the
        // same names (a bare name in ORDER BY means the output column).
        keys += (keys.empty() ? "" : ", ") + std::string("k.") + column;
        texts += (texts.empty() ? "" : ", ") + std::string("k.") + column + "::text";
    }
    const auto keyValues = [&](TUniQuery& query) {
        std::vector<std::string> values;
        for (std::size_t column = 0; column < sourceKey.size(); ++column)
            values.push_back(query.AsString(static_cast<int>(column)));
        return values;
    };
    TUniQuery query(&source);
    query.SetSQL("select reltuples::bigint, relpages::bigint from pg_class where oid = to_regclass(" +
                 source.QuoteString(table) + ")");
    query.Open();
    const bool known = !query.Eof() && !query.Field(0).IsNull();
    const long long estimate = known ? query.Field(0).AsLargeInt() : -1;
    const long long pages = known ? std::max<long long>(1, query.Field(1).AsLargeInt()) : 1;
    query.Close();
    if (estimate >= kSampleFrom) {
        // The percentage in ten-thousandths, written without the locale's decimal separator.
        const double share =
            std::max(kSampleRows / static_cast<double>(estimate), kSamplePages / static_cast<double>(pages));
        const auto tenThousandths = std::clamp<long long>(static_cast<long long>(1000000.0 * share) + 1, 1, 1000000);
        std::string fraction = std::to_string(tenThousandths % 10000);
        fraction.insert(0, 4 - fraction.size(), '0');
        // The server sorts the sample and answers only the keys that start each range after the
        // first: the first of each equal share of the sample's rows.
        std::string columns;
        std::string aliases;
        for (std::size_t column = 0; column < m_keyColumns.size(); ++column) {
            const std::string alias = "c" + std::to_string(column);
            columns += std::string(columns.empty() ? "" : ", ") + "k." + m_keyColumns[column] + "::text as " + alias;
            aliases += (aliases.empty() ? "" : ", ") + alias;
        }
        const std::string streams = std::to_string(count);
        query.SetSQL("select " + aliases + ", total from (select " + columns + ", row_number() over (order by " + keys +
                     ") as rn, count(*) over () as total from " + table + " k tablesample system (" +
                     std::to_string(tenThousandths / 10000) + "." + fraction + ")) s where rn > 1 and (rn - 1) * " +
                     streams + " / total <> (rn - 2) * " + streams + " / total order by rn");
        query.Open();
        std::vector<std::vector<std::string>> bounds;
        long long sampled = 0;
        for (; !query.Eof(); query.Next()) {
            bounds.push_back(keyValues(query));
            sampled = query.Field(static_cast<int>(sourceKey.size())).AsLargeInt();
        }
        query.Close();
        if (sampled >= static_cast<long long>(count) * 10) {
            for (auto& bound : bounds) {
                if (m_bounds.empty() || m_bounds.back() != bound)
                    m_bounds.push_back(std::move(bound));
            }
            return;
        }
    }
    query.SetSQL("select count(*) from " + table);
    query.Open();
    const long long rows = query.Field(0).AsLargeInt();
    query.Close();
    const long long streams = std::min<long long>(count, rows);
    for (long long j = 1; j < streams; ++j) {
        query.SetSQL("select " + texts + " from " + table + " k order by " + keys + " offset " +
                     std::to_string(rows * j / streams) + " limit 1");
        query.Open();
        m_bounds.push_back(keyValues(query));
        query.Close();
    }
}

// Range `index` of the key: below the first bound, between two, or from the last bound on. The
// bound values are the server's own text of the key, as escaped literals of the key's types.
std::string TTableStreams::RangeCondition(int index) const
{
    TUniConnection& source = *m_source;
    const auto literal = [&](const std::vector<std::string>& values) {
        std::string text;
        for (const std::string& value : values)
            text += (text.empty() ? "" : ", ") + source.QuoteString(value);
        return "(" + text + ")";
    };
    const std::string key = "(" + JoinNames(m_keyColumns) + ")";
    const auto at = static_cast<std::size_t>(index);
    std::string condition;
    if (index > 0)
        condition = key + " >= " + literal(m_bounds[at - 1]);
    if (at < m_bounds.size())
        condition += (condition.empty() ? "" : " and ") + key + " < " + literal(m_bounds[at]);
    return condition;
}

void TTableStreams::Start()
{
    auto& reader = dynamic_cast<TUniDBReader&>(*m_item.Reader);
    auto& writer = dynamic_cast<TUniDBWriter&>(*m_item.Writer);
    const TProcessObjects objects = PublishedProcessObjects();
    for (std::size_t range = 1; range <= m_bounds.size(); ++range) {
        auto stream = std::make_unique<TStream>(objects);
        TStream& s = *stream;
        s.reader.SetConnection(&s.lane.Source());
        s.reader.SetFetchRows(reader.FetchRows());
        s.reader.SourceKind = reader.SourceKind;
        s.reader.SchemaName = reader.SchemaName;
        s.reader.TableName = reader.TableName;
        s.reader.Statement = m_baseStatement + " where " + RangeCondition(static_cast<int>(range));
        CopyTableStruct(*writer.TableStruct(), s.table);
        // The first stream empties a table to be replaced; the others only add to it.
        if (LowerCase(s.table.ImportMode) == "replace")
            s.table.ImportMode = "Append";
        s.writer = TRttiUtil::CreateAs<TUniDBWriter>(
            QualifiedClassName(objects.targetDB->GetTypeName(), "Writer"), "TDBWriter");
        s.writer->SetConnection(&s.lane.Target());
        s.writer->SetTableStruct(&s.table);
        s.item.Reader = &s.reader;
        s.item.Writer = s.writer.get();
        s.item.Misc = m_item.Misc;
        s.converter.SetItem(&s.item);
        s.converter.SetStreamShare(&m_share);
        s.lines.Bind(s.converter.Status());
        m_streams.push_back(std::move(stream));
    }
    for (auto& stream : m_streams) {
        TStream* s = stream.get();
        s->thread = std::thread([this, s] {
            try {
                s->lane.Connect();
                TUniConnection& source = s->lane.Source();
                source.StartTransaction(TIsolationLevel::RepeatableRead, true);
                source.ExecSQL("SET TRANSACTION SNAPSHOT " + source.QuoteString(m_snapshot));
                s->converter.Run();
            } catch (const std::exception&) {
                s->error = std::current_exception();
                m_share.abort.store(true);
            }
            s->lane.Disconnect();
        });
    }
}

void TTableStreams::Join(TConvertStatus& status, std::int64_t& rowsRead, bool rethrow)
{
    if (m_joined)
        return;
    m_joined = true;
    if (!rethrow)
        m_share.abort.store(true);
    for (auto& stream : m_streams) {
        if (stream->thread.joinable())
            stream->thread.join();
    }
    std::exception_ptr first;
    for (auto& stream : m_streams) {
        const TConvertStatus& part = stream->converter.Status();
        status.Total += std::max<std::int64_t>(0, part.Total);
        status.Converted += part.Converted;
        status.ErrorCount += part.ErrorCount;
        status.Skipped += part.Skipped;
        rowsRead += stream->converter.RowsRead();
        for (const std::string& line : stream->lines.Take())
            status.RaiseNotice(line);
        if (stream->error && !first)
            first = stream->error;
    }
    if (!first)
        return;
    if (rethrow)
        std::rethrow_exception(first);
    try {
        std::rethrow_exception(first);
    } catch (const std::exception& e) {
        LogError(std::string("TTableStreams: another stream failed as well: ") + e.what());
    }
}

void TTableStreams::EndSnapshot() noexcept
{
    // What reads the source after the item (the verification after load) reads the whole table.
    if (auto* reader = dynamic_cast<TUniDBReader*>(m_item.Reader); reader && !m_baseStatement.empty())
        reader->Statement = m_baseStatement;
    if (!m_snapshotOpen)
        return;
    m_snapshotOpen = false;
    try {
        if (m_source->InTransaction())
            m_source->Rollback();
    } catch (const std::exception& e) {
        LogDebug(std::string("TTableStreams: the snapshot's transaction did not end: ") + e.what());
    }
}

}  // namespace corvantis
