// batch_operate: bound parameters for 1000 rows per execution.
//
// The rows of a batch travel as one multi-row insert whose every value is a bound parameter
// (a server-side prepared statement on MySQL, PQexecParams on PostgreSQL): one round trip per
// batch, no value ever spliced into the statement text.
#include "engine/UBatchOperateExecutor.h"

#include "base/UErrors.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "dialect/UDBHelper.h"

namespace corvantis {

namespace {

// MySQL and PostgreSQL both stop at 65535 parameters in one statement.
constexpr int kMaxParameters = 65535;

}  // namespace

TBatchOperateExecutor::TBatchOperateExecutor() = default;
TBatchOperateExecutor::~TBatchOperateExecutor() = default;

// Prepare readies the statement builder and resets every per-run buffer and cache, so the same
// executor starts clean on each run and no statement built for another column list is reused.
void TBatchOperateExecutor::Prepare()
{
    TSqlCreator& creator = Creator();
    creator.PrepareStatement();
    UseStrictMode();
    m_batchSize = kBatchOperateBatchSize;
    // The batch shrinks so that one statement stays within the parameter limit: 70 columns give
    // 1000 * 70 = 70000 > 65535, so 65535 / 70 = 936 rows; past 65535 columns it is 1 row.
    if (ColumnCount() > 0 && m_batchSize * ColumnCount() > kMaxParameters)
        m_batchSize = std::max(1, kMaxParameters / ColumnCount());
    // Column types are read once here so that SetValue can look up each value's type by column
    // index.
    m_fieldTypes.clear();
    for (int column = 0; column < ColumnCount(); ++column)
        m_fieldTypes.push_back(creator.FieldType(column));
    m_raw.SetColumnCount(ColumnCount());
    m_bound.SetColumnCount(ColumnCount());
    m_raw.Clear();
    m_bound.Clear();
    m_kinds.clear();
    // The cached statements are dropped, and m_partRows is set to -1 so that no row count matches
    // it until a partial statement is built again.
    m_fullQuery.reset();
    m_partQuery.reset();
    m_partRows = -1;
    m_lastRow = -1;
    m_rowStarted = false;
    TrackKeptRows();
}

// A row started but never posted is dropped first, so it does not leak into the batch, and m_kinds
// is cut to the rows that remain.
void TBatchOperateExecutor::BeginRow(std::int64_t row)
{
    if (m_rowStarted) {
        m_raw.DropLastRow();
        m_bound.DropLastRow();
        m_kinds.resize(static_cast<std::size_t>(m_bound.Count()) * static_cast<std::size_t>(ColumnCount()));
    }
    m_raw.BeginRow(row);
    m_bound.BeginRow(row);
    // Every column of the new row starts as Null in m_kinds, which SetValue overwrites and SetNull
    // leaves as it is.
    m_kinds.resize(m_kinds.size() + static_cast<std::size_t>(ColumnCount()), TValueKind::Null);
    m_rowStarted = true;
}

// A value for a row not yet begun starts that row. NormalValue converts the text for its column
// type and returns the kind Bind uses to choose the parameter type.
void TBatchOperateExecutor::SetValue(std::int64_t row, int column, std::string_view value)
{
    if (!m_rowStarted)
        BeginRow(row);
    // m_normal is reused for every value so that normalising does not allocate a new string each
    // time.
    std::string& normal = m_normal;
    TValueKind kind = TValueKind::Null;
    try {
        kind = NormalValue(column, m_fieldTypes[static_cast<std::size_t>(column)], value, normal);
    } catch (const std::exception& error) {
        RethrowValueError(column, error);
    }
    // m_raw keeps the text as received, so that failure reports and row replays use the writer's
    // own values rather than the normalised ones.
    m_raw.SetValue(column, value, false);
    m_bound.SetValue(column, kind == TValueKind::Null ? std::string_view() : std::string_view(normal),
                     kind == TValueKind::Null);
    // The kind goes to the last buffered row at row * ColumnCount + column, the same layout Bind
    // reads back.
    m_kinds[static_cast<std::size_t>(m_bound.Count() - 1) * static_cast<std::size_t>(ColumnCount()) +
            static_cast<std::size_t>(column)] = kind;
}

void TBatchOperateExecutor::SetNull(std::int64_t row, int column)
{
    if (!m_rowStarted)
        BeginRow(row);
    m_raw.SetValue(column, std::string_view(), true);
    m_bound.SetValue(column, std::string_view(), true);
}

// Post closes the row and sends the batch once it holds m_batchSize rows; any smaller rest waits
// for Flush.
void TBatchOperateExecutor::Post(std::int64_t row)
{
    if (!m_rowStarted)
        BeginRow(row);
    m_rowStarted = false;
    m_lastRow = row;
    if (m_bound.Count() >= m_batchSize)
        SendBatch();
}

// Flush sends nothing after an abort. A row that was begun but not posted is discarded before the
// rest of the batch goes out.
void TBatchOperateExecutor::Flush()
{
    if (Aborted())
        return;
    if (m_rowStarted) {
        m_raw.DropLastRow();
        m_bound.DropLastRow();
        m_kinds.resize(static_cast<std::size_t>(m_bound.Count()) * static_cast<std::size_t>(ColumnCount()));
        m_rowStarted = false;
    }
    if (m_bound.Count() > 0)
        SendBatch();
}

void TBatchOperateExecutor::Finish() { Flush(); }

// Two statements are cached: one for a full batch and one for the last partial size. A partial
// statement of another size replaces the cached one.
TUniQuery& TBatchOperateExecutor::StatementFor(int rows)
{
    const bool full = rows == m_batchSize;
    std::unique_ptr<TUniQuery>& query = full ? m_fullQuery : m_partQuery;
    if (query && (full || m_partRows == rows))
        return *query;
    std::string text = Creator().InsertHead();
    for (int row = 0; row < rows; ++row) {
        text += row == 0 ? " (" : ",(";
        for (int column = 0; column < ColumnCount(); ++column) {
            if (column > 0)
                text += ',';
            // Placeholders run row by row, so 2 rows of 2 columns give "
            // (:b0_0,:b0_1),(:b1_0,:b1_1)"; Bind addresses parameter row * columns + column in the
            // same order.
            text += ":b" + std::to_string(row) + "_" + std::to_string(column);
        }
        text += ')';
    }
    query = std::make_unique<TUniQuery>(&Connection());
    query->SetSQL(std::move(text));
    if (!full)
        m_partRows = rows;
    return *query;
}

void TBatchOperateExecutor::Bind(TUniQuery& query, int rows)
{
    std::vector<TUniParam>& params = query.Params();
    const int columns = ColumnCount();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            TUniParam& param = params[static_cast<std::size_t>(row * columns + column)];
            const std::string_view value = m_bound.Value(row, column);
            // IsNull is checked before m_kinds because SetNull marks only the buffers, so a column
            // nulled after SetValue would otherwise keep its earlier kind.
            const TValueKind kind = m_bound.IsNull(row, column)
                                        ? TValueKind::Null
                                        : m_kinds[static_cast<std::size_t>(row * columns + column)];
            switch (kind) {
            case TValueKind::Null:
                param.SetNull();
                break;
            case TValueKind::Integer:
                param.SetAsLargeInt(std::stoll(std::string(value)));
                break;
            case TValueKind::Float:
                param.SetAsFloat(std::stod(std::string(value)));
                break;
            case TValueKind::Bytes:
                param.SetAsBytes(std::string(value));
                break;
            case TValueKind::Boolean:
                // The dialect helper binds booleans, and a normalised value of "1" means true.
                Creator().Helper().BindBoolean(param, value == "1");
                break;
            case TValueKind::Text:
                param.SetAsString(std::string(value));
                break;
            }
        }
    }
}

// SendBatch executes the batch and retries once after a successful reconnect. A lost connection
// that cannot be restored reports every held row as not written; other errors go to ReplayRows.
// The buffers are cleared in either case.
void TBatchOperateExecutor::SendBatch()
{
    const int rows = m_bound.Count();
    AddGroup(rows);
    bool reconnected = false;
    for (;;) {
        try {
            TUniQuery& query = StatementFor(rows);
            // A parameter count that differs from rows * columns would put values in the wrong
            // places, so the batch is refused before binding.
            if (query.ParamCount() != rows * ColumnCount())
                throw EConvertError("TBatchOperateExecutor Error: the statement has " +
                                    std::to_string(query.ParamCount()) + " parameters for " +
                                    std::to_string(rows * ColumnCount()) + " values");
            Bind(query, rows);
            query.Execute();
            LogWarnings("a batch of " + std::to_string(rows) + " rows");
            AddWritten(rows);
            NoteRowsAdded(rows);
        } catch (const std::exception& error) {
            if (IsConnectionLost(error)) {
                if (!reconnected && Reconnect(error)) {
                    reconnected = true;
                    continue;
                }
                const std::string reason = Trim(error.what());
                ReportRowsFailed(m_raw, "Not written: " + reason, 0, true);
                ClearBatch();
                AbortLost(reason);
            }
            // The third argument tells ReplayRows whether this attempt came after a reconnect.
            ReplayRows(m_raw, TracksKeptRows() ? KeptRows() : 0, !reconnected);
        }
        break;
    }
    ClearBatch();
    RaisePendingFailure();
}

void TBatchOperateExecutor::ClearBatch()
{
    m_raw.Clear();
    m_bound.Clear();
    m_kinds.clear();
}

// The rows still held are reported with the given reason and then discarded, and the row state is
// reset so that the next BeginRow starts fresh.
void TBatchOperateExecutor::ReportHeldRows(const std::string& reason)
{
    ReportRowsFailed(m_raw, reason);
    ClearBatch();
    m_rowStarted = false;
}

}  // namespace corvantis
