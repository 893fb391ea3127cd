/*
 * Splits one table-to-table item, from a PostgreSQL table to MySQL, into parallel streams that
 * read page ranges. Plan checks the item and opens a repeatable-read transaction on the item's
 * source connection. It exports that transaction's snapshot, computes the page bounds and narrows
 * the item's own reader to range 0. Start builds a TStream for each further range, each with its
 * own lane, reader, writer and converter. Each runs on a thread that imports the snapshot, so all
 * ranges see the same rows. Join waits for the threads, adds their counts into the caller's
 * status, and rethrows or logs the first error. EndSnapshot restores the reader and ends the
 * exporting transaction.
 */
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
    // Names are trimmed and lowercased, so key comparisons ignore case and surrounding spaces.
    for (const auto& name : names)
        set.insert(LowerCase(Trim(name)));
    return set;
}

bool Includes(const std::set<std::string>& outer, const std::set<std::string>& inner)
{
    // std::includes needs sorted ranges, which std::set provides; an empty inner set is always
    // included.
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

// Members are destroyed in reverse order, so the lane, whose connections the reader and writer
// use, goes last. The thread must already be joined by then.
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
    // Both pointers are used by every stream's converter, so the item and leaderStop must outlive
    // the streams.
    m_share.badFile = &item.BadFile;
    m_share.leaderStop = &leaderStop;
}

TTableStreams::~TTableStreams()
{
    // Abort is set before joining, so running streams can stop early instead of finishing their
    // ranges.
    m_share.abort.store(true);
    for (auto& stream : m_streams) {
        if (stream->thread.joinable())
            stream->thread.join();
    }
    // The snapshot ends only after all threads have joined, so no stream still needs it.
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
    // This also needs the writer to have a connection, since the MySQL test and the key lookup
    // below both use it.
    if (!reader || !writer || !dest || !writer->Connection() || !writer->Connection()->IsMySQL())
        return "the destination is no MySQL table.";
    TUniConnection& sourceConnection = SourceDBObjectFactory().GetConnection();
    if (!sourceConnection.IsPostgreSQL())
        return "the source is no PostgreSQL table.";
    // The range is added later as a " where " clause, so a statement that already has one cannot
    // take it.
    if (LowerCase(reader->Statement).find(" where ") != std::string::npos)
        return "the source statement has a condition of its own.";
    sourceKey = TPostgresDBHelper().RowKeyColumns(sourceConnection, source->Schema(), source->TableName());
    if (sourceKey.empty())
        return "the source table has no primary key and no unique key on NOT NULL columns.";
    const std::vector<std::string>& destColumns = dest->TableStruct().SelectedColumnNames;
    // A source key column is matched to the destination column at position k whose source index is
    // SelectedColumns[k], or k when none are selected. For example, with SelectedColumns {2,0},
    // origin names {a,b,id} and key id, k=0 matches and destColumns[0] is taken.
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
    // Every unique key of the destination must contain the whole source key; otherwise rows from
    // two ranges could collide on that key.
    for (const auto& unique : keys) {
        if (!Includes(LowerSet(unique), key))
            return "the destination key (" + JoinNames(unique) + ") does not hold the source's key (" +
                   JoinNames(destKey) + ").";
    }
    const std::string mode = LowerCase(table.ImportMode);
    // Any mode other than append or replace matches rows by KeyField, so that key must hold the
    // source key too.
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
    // The snapshot transaction opened below cannot be started on a connection that already has one
    // open.
    if (source.InTransaction())
        return "its source connection is in a transaction.";
    auto& reader = dynamic_cast<TUniDBReader&>(*m_item.Reader);
    try {
        source.StartTransaction(TIsolationLevel::RepeatableRead, true);
        // The flag is set at once, so every later failure path rolls the transaction back through
        // EndSnapshot.
        m_snapshotOpen = true;
        TUniQuery query(&source);
        // The exported snapshot stays importable only while this transaction stays open, which is
        // why it is kept until EndSnapshot.
        query.SetSQL("select pg_export_snapshot()");
        query.Open();
        m_snapshot = query.AsString(0);
        query.Close();
        const std::string refusal = Boundaries(count);
        if (!refusal.empty()) {
            EndSnapshot();
            return refusal;
        }
    } catch (const std::exception& e) {
        EndSnapshot();
        return std::string("its snapshot cannot be shared (") + Trim(e.what()) + ").";
    }
    m_baseStatement = reader.Statement;
    // The item's own reader takes range 0; m_baseStatement is kept to build the other ranges and
    // to restore it later.
    reader.Statement = m_baseStatement + " where " + RangeCondition(0);
    // There is one stream more than bounds, counting the item itself.
    m_description = "The table is copied in " + std::to_string(m_bounds.size() + 1) +
                    " streams by ranges of its pages (key: " + JoinNames(sourceKey) + ").";
    return {};
}

// The pages that start the second to last range, read in the snapshot (or why there are none):
// the table's pages split evenly, and with them its rows. A range of pages is read by a TID range
// scan, which visits its own pages only (PostgreSQL 14 on; an older server reads every page and
// keeps the range's rows): a range of the key would be read through its index, at ten times the
// server's work. Each row the snapshot sees lies on one page, so every row is read by exactly one
// stream; rows the snapshot does not see may lie anywhere, also on pages added since (the last
// range has no end).
std::string TTableStreams::Boundaries(int count)
{
    auto& reader = dynamic_cast<TUniDBReader&>(*m_item.Reader);
    TUniConnection& source = *m_source;
    const std::string table = TPostgresDBHelper().FullTableName(reader.SchemaName, reader.TableName);
    TUniQuery query(&source);
    // The page count is the relation's size in bytes divided by the server's block size.
    query.SetSQL("select c.relkind::text, pg_relation_size(c.oid) / current_setting('block_size')::bigint "
                 "from pg_class c where c.oid = " + source.QuoteString(table) + "::regclass");
    query.Open();
    const std::string kind = query.AsString(0);
    const long long pages = query.Field(1).AsLargeInt();
    query.Close();
    // A partitioned table's rows lie in its partitions, each with pages of its own.
    if (kind == "p")
        return "the source is a partitioned table.";
    // The count of streams is capped by the pages. With a count of 4 and 10 pages the bounds are
    // 2, 5 and 7, and with one page, or a count of 1 or less, there are none.
    const long long streams = std::min<long long>(count, pages);
    for (long long j = 1; j < streams; ++j)
        m_bounds.push_back(pages * j / streams);
    return m_bounds.empty() ? "the table has too few rows." : "";
}

// Range `index` of the pages: below the first bound, between two, or from the last bound on.
std::string TTableStreams::RangeCondition(int index) const
{
    // Tuple numbers on a page start at 1, so (n,0) sorts before every row on page n.
    const auto page = [](long long number) { return "'(" + std::to_string(number) + ",0)'::tid"; };
    const auto at = static_cast<std::size_t>(index);
    std::string condition;
    // With bounds {2,5,7}, index 0 gives only "ctid < '(2,0)'::tid" and index 3 gives only "ctid
    // >= '(7,0)'::tid".
    if (index > 0)
        condition = "ctid >= " + page(m_bounds[at - 1]);
    if (at < m_bounds.size())
        condition += (condition.empty() ? "" : " and ") + std::string("ctid < ") + page(m_bounds[at]);
    return condition;
}

void TTableStreams::Start()
{
    auto& reader = dynamic_cast<TUniDBReader&>(*m_item.Reader);
    auto& writer = dynamic_cast<TUniDBWriter&>(*m_item.Writer);
    const TProcessObjects objects = PublishedProcessObjects();
    // Range 0 is left to the item's own reader, so streams are made for ranges 1 through the
    // number of bounds.
    for (std::size_t range = 1; range <= m_bounds.size(); ++range) {
        auto stream = std::make_unique<TStream>(objects);
        TStream& s = *stream;
        s.reader.SetConnection(&s.lane.Source());
        s.reader.SetFetchRows(reader.FetchRows());
        s.reader.SourceKind = reader.SourceKind;
        s.reader.SchemaName = reader.SchemaName;
        s.reader.TableName = reader.TableName;
        s.reader.Statement = m_baseStatement + " where " + RangeCondition(static_cast<int>(range));
        // Each writer gets its own copy of the structure, so no writer changes another's.
        CopyTableStruct(*writer.TableStruct(), s.table);
        // The first stream empties a table to be replaced; the others only add to it.
        if (LowerCase(s.table.ImportMode) == "replace")
            s.table.ImportMode = "Append";
        // The writer class is created by name from the target's type name.
        s.writer = TRttiUtil::CreateAs<TUniDBWriter>(
            QualifiedClassName(objects.targetDB->GetTypeName(), "Writer"), "TDBWriter");
        s.writer->SetConnection(&s.lane.Target());
        s.writer->SetTableStruct(&s.table);
        s.item.Reader = &s.reader;
        s.item.Writer = s.writer.get();
        s.item.Misc = m_item.Misc;
        s.converter.SetItem(&s.item);
        s.converter.SetStreamShare(&m_share);
        // Notices are collected per stream and raised on the caller's status in Join, on the
        // caller's thread.
        s.lines.Bind(s.converter.Status());
        m_streams.push_back(std::move(stream));
    }
    for (auto& stream : m_streams) {
        TStream* s = stream.get();
        // The raw pointer stays valid because the unique_ptr stays in m_streams until destruction.
        s->thread = std::thread([this, s] {
            try {
                s->lane.Connect();
                TUniConnection& source = s->lane.Source();
                source.StartTransaction(TIsolationLevel::RepeatableRead, true);
                // SET TRANSACTION SNAPSHOT must come before any query in a repeatable-read
                // transaction, and it works only while the exporting transaction in Plan is still
                // open.
                source.ExecSQL("SET TRANSACTION SNAPSHOT " + source.QuoteString(m_snapshot));
                s->converter.Run();
            } catch (const std::exception&) {
                s->error = std::current_exception();
                // Setting abort tells the other streams, and the leader through m_share, to stop.
                m_share.abort.store(true);
            }
            // The lane is disconnected whether the run succeeded or failed.
            s->lane.Disconnect();
        });
    }
}

void TTableStreams::Join(TConvertStatus& status, std::int64_t& rowsRead, bool rethrow)
{
    // A second call, for example from an error path after a normal join, does nothing.
    if (m_joined)
        return;
    m_joined = true;
    // When the caller will not rethrow, the streams are told to stop before being joined.
    if (!rethrow)
        m_share.abort.store(true);
    for (auto& stream : m_streams) {
        if (stream->thread.joinable())
            stream->thread.join();
    }
    std::exception_ptr first;
    for (auto& stream : m_streams) {
        const TConvertStatus& part = stream->converter.Status();
        // A negative part total adds nothing to the sum.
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
    // Only the first stream error is passed on; when the caller does not rethrow, it is only
    // logged.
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
    // The flag is cleared before the rollback, so a later call, such as from the destructor, does
    // nothing.
    m_snapshotOpen = false;
    try {
        // Errors from the rollback are logged rather than thrown, since this function is noexcept.
        if (m_source->InTransaction())
            m_source->Rollback();
    } catch (const std::exception& e) {
        LogDebug(std::string("TTableStreams: the snapshot's transaction did not end: ") + e.what());
    }
}

}  // namespace corvantis
