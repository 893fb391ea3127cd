// loader: the data-access bulk loader, 2000 rows per load.
#include "engine/UWriteStrategies.h"

#include "app/UErrors.h"
#include "app/ULog.h"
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
    // One loader per data set, bound to the executor's connection.
    m_loader = std::make_unique<TUniLoader>(&Connection());
}

void TLoaderExecutor::Prepare()
{
    m_batchSize = kLoaderBatchSize;
    TSqlCreator& creator = Creator();
    creator.PrepareStatement();
    UseStrictMode();
    // A MySQL load turns bad values and duplicate keys into warnings and keeps the rows; each
    // load therefore runs in a transaction that is undone when the server warned.
    m_useTransaction = Connection().IsMySQL();
    m_fieldTypes.clear();
    // One slot per column for the row being built. BeginRow resets the null flags, and NormalValue
    // overwrites the texts.
    m_values.assign(static_cast<std::size_t>(ColumnCount()), std::string());
    m_nulls.assign(static_cast<std::size_t>(ColumnCount()), true);
    for (int column = 0; column < ColumnCount(); ++column)
        m_fieldTypes.push_back(creator.FieldType(column));
    // m_raw keeps the rows as received, so that a failed or warned load can be replayed row by
    // row.
    m_raw.SetColumnCount(ColumnCount());
    m_raw.Clear();
    m_rowStarted = false;
}

void TLoaderExecutor::BeginRow(std::int64_t row)
{
    // A row that was begun but never posted is dropped, so m_raw never holds a partial row.
    if (m_rowStarted)
        m_raw.DropLastRow();
    for (std::size_t column = 0; column < m_nulls.size(); ++column)
        m_nulls[column] = true;
    m_raw.BeginRow(row);
    m_rowStarted = true;
}

void TLoaderExecutor::SetValue(std::int64_t row, int column, std::string_view value)
{
    if (!m_rowStarted)
        BeginRow(row);
    const auto index = static_cast<std::size_t>(column);
    try {
        // NormalValue leaves the load text in m_values[index]. The original value is stored in
        // m_raw below, for replay.
        const TValueKind kind = NormalValue(column, m_fieldTypes[index], value, m_values[index]);
        m_nulls[index] = kind == TValueKind::Null;
    } catch (const std::exception& error) {
        // The column is marked null before the error is rethrown, and the raw value is not stored.
        m_nulls[index] = true;
        RethrowValueError(column, error);
    }
    m_raw.SetValue(column, value, false);
}

void TLoaderExecutor::SetNull(std::int64_t row, int column)
{
    if (!m_rowStarted)
        BeginRow(row);
    m_nulls[static_cast<std::size_t>(column)] = true;
    m_raw.SetValue(column, std::string_view(), true);
}

void TLoaderExecutor::Post(std::int64_t row)
{
    if (!m_rowStarted)
        BeginRow(row);
    m_rowStarted = false;
    // The first Post after a Load starts a new load. On MySQL the transaction is opened before
    // Begin, so the whole batch is one transaction.
    if (!m_loader->Loading()) {
        std::vector<TUniLoaderColumn> columns;
        for (int column = 0; column < ColumnCount(); ++column) {
            const TFieldType type = m_fieldTypes[static_cast<std::size_t>(column)];
            columns.push_back({ColumnName(column), IsBlobFieldType(type) || type == TFieldType::ftBytes});
        }
        if (m_useTransaction)
            Connection().StartTransaction();
        const TTableStruct& table = *Creator().TableStruct();
        m_loader->Begin(table.SchemaName, table.TableName, std::move(columns));
    }
    // The loader receives the normalized texts, while m_raw keeps the originals.
    m_loader->AppendRow(m_values, m_nulls);
    // At 2000 rows the batch is sent and settled before the next row arrives.
    if (m_raw.Count() >= m_batchSize)
        Load();
}

void TLoaderExecutor::Finish()
{
    // An unposted row is dropped. The remaining rows are loaded only if a load was begun.
    if (m_rowStarted) {
        m_raw.DropLastRow();
        m_rowStarted = false;
    }
    if (m_loader && m_loader->Loading())
        Load();
}

void TLoaderExecutor::Load()
{
    const int rows = m_raw.Count();
    AddGroup(rows);
    TUniConnection& connection = Connection();
    bool replay = false;
    try {
        const TUniLoadResult result = m_loader->Finish();
        if (result.warningCount > 0) {
            LogInfo("TLoaderExecutor: " + std::to_string(result.warningCount) + " server warning(s) for a load of " +
                    std::to_string(rows) + " rows; the rows are sent again one by one\n" + result.warnings);
            replay = true;
        }
    } catch (const std::exception& error) {
        LogDebug("TLoaderExecutor: a load of " + std::to_string(rows) + " rows failed; the rows are sent again one by one" +
                 std::string(kCrLf) + error.what());
        // The load is cancelled before the rollback below, which ends the transaction opened in
        // Post.
        m_loader->Cancel();
        replay = true;
    }
    // A warned or failed load is rolled back, so none of its rows is kept. The rows are then
    // replayed one by one from m_raw.
    if (m_useTransaction) {
        if (replay)
            connection.Rollback();
        else
            connection.Commit();
    }
    if (replay)
        ReplayRows(m_raw);
    else
        AddWritten(rows);
    // m_raw is cleared on both paths, so the next load starts with an empty batch.
    m_raw.Clear();
    RaisePendingFailure();
}

}  // namespace corvantis
