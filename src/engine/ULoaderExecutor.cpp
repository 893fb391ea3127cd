// loader: the data-access bulk loader, 2000 rows per load.
#include "engine/ULoaderExecutor.h"

#include "base/UErrors.h"
#include "base/ULog.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "db/UUniLoader.h"
#include "db/UUniQuery.h"
#include "dialect/UDBHelper.h"
#include "engine/UTableStruct.h"

namespace corvantis {

TLoaderExecutor::TLoaderExecutor() = default;
TLoaderExecutor::~TLoaderExecutor() = default;

void TLoaderExecutor::SetDataSet(TUniQuery* query)
{
    TDBWriteExecutor::SetDataSet(query);
    for (TGroup& group : m_groups)
        group.loader = std::make_unique<TUniLoader>(&Connection());
}

void TLoaderExecutor::Prepare()
{
    m_batchSize = kLoaderBatchSize;
    TSqlCreator& creator = Creator();
    creator.PrepareStatement();
    UseStrictMode();
    ReadStatementLimit();
    // A MySQL load turns bad values and duplicate keys into warnings and keeps the rows; each
    // load therefore runs in a transaction that is undone when the server warned. Its rows are
    // gathered in memory, so the next load can be gathered while one is sent. A PostgreSQL copy
    // streams its rows as they come on the one connection.
    m_useTransaction = creator.Helper().BulkLoadWarnsInsteadOfFailing();
    m_async = creator.Helper().SendsGroupsWhileGathering();
    m_fieldTypes.clear();
    m_values.assign(static_cast<std::size_t>(ColumnCount()), std::string());
    m_places.assign(static_cast<std::size_t>(ColumnCount()), TNormalPlace{});
    m_texts.assign(static_cast<std::size_t>(ColumnCount()), std::string_view());
    m_nulls.assign(static_cast<std::size_t>(ColumnCount()), true);
    for (int column = 0; column < ColumnCount(); ++column)
        m_fieldTypes.push_back(creator.FieldType(column));
    for (TGroup& group : m_groups) {
        group.raw.SetColumnCount(ColumnCount());
        group.raw.Clear();
    }
    m_current = 0;
    m_sent = nullptr;
    m_rowStarted = false;
}

void TLoaderExecutor::BeginRow(std::int64_t row)
{
    if (m_rowStarted)
        Current().raw.DropLastRow();
    for (std::size_t column = 0; column < m_nulls.size(); ++column)
        m_nulls[column] = true;
    Current().raw.BeginRow(row);
    m_rowStarted = true;
}

// The column's load text for the value as received; the value is then kept in the raw row, and
// the text is taken from there (or from m_values) when the row is appended.
void TLoaderExecutor::Normalize(int column, std::string_view value)
{
    const auto index = static_cast<std::size_t>(column);
    std::string_view normal;
    m_nulls[index] = NormalValue(column, m_fieldTypes[index], value, m_values[index], normal) == TValueKind::Null;
    const auto at = reinterpret_cast<std::uintptr_t>(normal.data());
    const auto from = reinterpret_cast<std::uintptr_t>(value.data());
    TNormalPlace& place = m_places[index];
    place.inRaw = !normal.empty() && at >= from && at + normal.size() <= from + value.size();
    if (place.inRaw) {
        place.offset = at - from;
        place.size = normal.size();
    } else if (normal.data() != m_values[index].data() || normal.size() != m_values[index].size()) {
        m_values[index].assign(normal);
    }
}

void TLoaderExecutor::SetValue(std::int64_t row, int column, std::string_view value)
{
    if (!m_rowStarted)
        BeginRow(row);
    try {
        Normalize(column, value);
    } catch (const std::exception& error) {
        m_nulls[static_cast<std::size_t>(column)] = true;
        RethrowValueError(column, error);
    }
    Current().raw.SetValue(column, value, false);
}

void TLoaderExecutor::SetNull(std::int64_t row, int column)
{
    if (!m_rowStarted)
        BeginRow(row);
    m_nulls[static_cast<std::size_t>(column)] = true;
    Current().raw.SetValue(column, std::string_view(), true);
}

void TLoaderExecutor::BeginLoad(TGroup& group)
{
    std::vector<TUniLoaderColumn> columns;
    for (int column = 0; column < ColumnCount(); ++column) {
        const TFieldType type = m_fieldTypes[static_cast<std::size_t>(column)];
        columns.push_back({ColumnName(column), IsBlobFieldType(type) || type == TFieldType::ftBytes});
    }
    const TTableStruct& table = *Creator().TableStruct();
    // PostgreSQL: the COPY starts here and takes each row at once (nothing is sent from the
    // send thread then). MySQL: only the statement is made; the rows are gathered in memory.
    group.loader->Begin(table.SchemaName, table.TableName, std::move(columns));
}

// The load texts of row `row` of the raw rows, where Normalize placed them.
void TLoaderExecutor::PlaceTexts(const TBufferedRows& raw, int row)
{
    for (std::size_t index = 0; index < m_texts.size(); ++index) {
        const TNormalPlace& place = m_places[index];
        if (m_nulls[index])
            m_texts[index] = std::string_view();
        else if (place.inRaw)
            m_texts[index] = raw.Value(row, static_cast<int>(index)).substr(place.offset, place.size);
        else
            m_texts[index] = m_values[index];
    }
}

void TLoaderExecutor::AppendNormalRow(TGroup& group)
{
    if (!group.loader->Loading())
        BeginLoad(group);
    group.loader->AppendRow(m_texts, m_nulls);
}

void TLoaderExecutor::Post(std::int64_t row)
{
    if (!m_rowStarted)
        BeginRow(row);
    m_rowStarted = false;
    TGroup& group = Current();
    PlaceTexts(group.raw, group.raw.Count() - 1);
    if (StatementLimit() > 0) {
        std::int64_t bytes = 0;
        for (std::size_t column = 0; column < m_texts.size(); ++column)
            bytes += m_nulls[column] ? 2 : static_cast<std::int64_t>(m_texts[column].size()) + 1;
        try {
            CheckStatementSize(bytes);
        } catch (...) {
            group.raw.DropLastRow();
            throw;
        }
    }
    try {
        AppendNormalRow(group);
    } catch (const std::exception& error) {
        // Only a streaming copy (PostgreSQL) sends here: its connection failed, and the rows of the
        // copy so far went with it. The group is settled at once, this row with it.
        group.loader->Cancel();
        group.failed = true;
        group.replay = true;
        group.error = std::current_exception();
        group.log = "TLoaderExecutor: a copy failed while its rows were sent" + std::string(kCrLf) + error.what();
        AddGroup(group.raw.Count());
        Settle(group);
        return;
    }
    if (group.raw.Count() >= m_batchSize)
        Load();
}

void TLoaderExecutor::Flush()
{
    if (Aborted())
        return;
    if (m_rowStarted) {
        Current().raw.DropLastRow();
        m_rowStarted = false;
    }
    if (Current().loader && Current().loader->Loading())
        Load();
    Collect();
}

void TLoaderExecutor::Finish() { Flush(); }

void TLoaderExecutor::Load()
{
    TGroup& group = Current();
    // The previous load is settled (and sent again where it failed) before this one starts.
    Collect();
    AddGroup(group.raw.Count());
    m_sent = &group;
    if (m_async) {
        m_sender.Start([this, &group] { Send(group); });
        m_current = 1 - m_current;
    } else {
        Send(group);
        Collect();
    }
}

// Runs on the send thread (MySQL): touches only the connection and the group. Never raises: what
// went wrong is kept in the group for Settle on the caller's thread.
void TLoaderExecutor::Send(TGroup& group)
{
    TUniConnection& connection = Connection();
    const int rows = group.raw.Count();
    group.replay = false;
    group.failed = false;
    group.error = nullptr;
    group.log.clear();
    try {
        if (m_useTransaction)
            connection.StartTransaction();
        try {
            const TUniLoadResult result = group.loader->Finish();
            if (result.warningCount > 0) {
                group.log = "TLoaderExecutor: " + std::to_string(result.warningCount) +
                            " server warning(s) for a load of " + std::to_string(rows) +
                            " rows; the rows are sent again one by one\n" + result.warnings;
                group.replay = true;
            }
        } catch (const std::exception& error) {
            group.log = "TLoaderExecutor: a load of " + std::to_string(rows) +
                        " rows failed; the rows are sent again one by one" + std::string(kCrLf) + error.what();
            group.loader->Cancel();
            group.replay = true;
            group.failed = true;
            group.error = std::current_exception();
        }
        if (m_useTransaction) {
            if (group.replay)
                connection.Rollback();
            else
                connection.Commit();
        }
    } catch (const std::exception& error) {
        // Starting, committing or undoing the load's transaction failed: none of its rows is taken
        // as kept (a failed commit leaves nothing behind).
        group.log = "TLoaderExecutor: the transaction of a load of " + std::to_string(rows) + " rows failed" +
                    std::string(kCrLf) + error.what();
        group.loader->Cancel();
        group.replay = true;
        group.failed = true;
        group.error = std::current_exception();
    }
}

void TLoaderExecutor::Collect()
{
    if (m_sent == nullptr)
        return;
    TGroup& group = *m_sent;
    m_sent = nullptr;
    if (std::exception_ptr error = m_sender.Wait()) {
        group.failed = true;
        group.replay = true;
        group.error = error;
    }
    Settle(group);
}

// The group's rows again in a fresh load, from the values as received.
void TLoaderExecutor::Refill(TGroup& group)
{
    group.loader->Cancel();
    for (int row = 0; row < group.raw.Count(); ++row) {
        for (int column = 0; column < ColumnCount(); ++column) {
            if (group.raw.IsNull(row, column))
                m_nulls[static_cast<std::size_t>(column)] = true;
            else
                Normalize(column, group.raw.Value(row, column));
        }
        PlaceTexts(group.raw, row);
        AppendNormalRow(group);
    }
}

void TLoaderExecutor::Settle(TGroup& group)
{
    bool reconnected = false;
    while (group.failed && group.error) {
        bool lost = false;
        try {
            std::rethrow_exception(group.error);
        } catch (const std::exception& error) {
            lost = IsConnectionLost(error);
            if (lost && (reconnected || !Reconnect(error))) {
                const std::string reason = Trim(error.what());
                ReportRowsFailed(group.raw, "Not written: " + reason, 0, true);
                group.raw.Clear();
                group.loader->Cancel();
                AbortLost(reason);
            }
        } catch (...) {
        }
        if (!lost)
            break;
        reconnected = true;
        try {
            Refill(group);
            Send(group);
        } catch (const std::exception& error) {
            group.log = "TLoaderExecutor: a load could not be sent again" + std::string(kCrLf) + error.what();
            group.failed = true;
            group.replay = true;
            group.error = std::current_exception();
        }
    }
    if (group.failed)
        LogDebug(LogExcerpt(group.log, kLogStatementLimit));
    else if (!group.log.empty())
        LogInfo(LogExcerpt(group.log, kLogStatementLimit));
    if (group.replay)
        ReplayRows(group.raw, 0, !reconnected);
    else
        AddWritten(group.raw.Count());
    group.raw.Clear();
    group.failed = false;
    group.replay = false;
    group.error = nullptr;
    RaisePendingFailure();
}

void TLoaderExecutor::ReportHeldRows(const std::string& reason)
{
    for (TGroup& group : m_groups) {
        ReportRowsFailed(group.raw, reason);
        group.raw.Clear();
        if (group.loader)
            group.loader->Cancel();
    }
    m_rowStarted = false;
}

}  // namespace corvantis
