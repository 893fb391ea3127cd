// loader: the data-access bulk loader, 2000 rows per load.
#include "engine/ULoaderExecutor.h"

#include "base/UErrors.h"
#include "base/ULog.h"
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
    // A MySQL load turns bad values and duplicate keys into warnings and keeps the rows; each
    // load therefore runs in a transaction that is undone when the server warned. Its rows are
    // gathered in memory, so the next load can be gathered while one is sent. A PostgreSQL copy
    // streams its rows as they come on the one connection.
    m_useTransaction = creator.Helper().BulkLoadWarnsInsteadOfFailing();
    m_async = creator.Helper().SendsGroupsWhileGathering();
    m_fieldTypes.clear();
    m_values.assign(static_cast<std::size_t>(ColumnCount()), std::string());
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

void TLoaderExecutor::SetValue(std::int64_t row, int column, std::string_view value)
{
    if (!m_rowStarted)
        BeginRow(row);
    const auto index = static_cast<std::size_t>(column);
    try {
        const TValueKind kind = NormalValue(column, m_fieldTypes[index], value, m_values[index]);
        m_nulls[index] = kind == TValueKind::Null;
    } catch (const std::exception& error) {
        m_nulls[index] = true;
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

void TLoaderExecutor::Post(std::int64_t row)
{
    if (!m_rowStarted)
        BeginRow(row);
    m_rowStarted = false;
    TGroup& group = Current();
    if (!group.loader->Loading()) {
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
    group.loader->AppendRow(m_values, m_nulls);
    if (group.raw.Count() >= m_batchSize)
        Load();
}

void TLoaderExecutor::Finish()
{
    if (m_rowStarted) {
        Current().raw.DropLastRow();
        m_rowStarted = false;
    }
    if (Current().loader && Current().loader->Loading())
        Load();
    Collect();
}

void TLoaderExecutor::Load()
{
    TGroup& group = Current();
    // The previous load is settled (and sent again where it failed) before this one starts.
    Collect();
    AddGroup(group.raw.Count());
    if (m_async) {
        m_sent = &group;
        m_sender.Start([this, &group] { Send(group); });
        m_current = 1 - m_current;
    } else {
        Send(group);
        m_sent = &group;
        Collect();
    }
}

// Runs on the send thread (MySQL): touches only the connection and the group.
void TLoaderExecutor::Send(TGroup& group)
{
    TUniConnection& connection = Connection();
    const int rows = group.raw.Count();
    group.replay = false;
    group.failed = false;
    group.log.clear();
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
        group.log = "TLoaderExecutor: a load of " + std::to_string(rows) + " rows failed; the rows are sent again one by one" +
                    std::string(kCrLf) + error.what();
        group.loader->Cancel();
        group.replay = true;
        group.failed = true;
    }
    if (m_useTransaction) {
        if (group.replay)
            connection.Rollback();
        else
            connection.Commit();
    }
}

void TLoaderExecutor::Collect()
{
    if (m_sent == nullptr)
        return;
    TGroup& group = *m_sent;
    m_sent = nullptr;
    if (std::exception_ptr error = m_sender.Wait()) {
        // The commit or rollback itself failed: the connection is no longer usable.
        group.raw.Clear();
        std::rethrow_exception(error);
    }
    if (group.failed)
        LogDebug(group.log);
    else if (!group.log.empty())
        LogInfo(group.log);
    if (group.replay)
        ReplayRows(group.raw);
    else
        AddWritten(group.raw.Count());
    group.raw.Clear();
    RaisePendingFailure();
}

}  // namespace corvantis
