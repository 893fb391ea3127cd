// values_array: one literal multi-row insert per 500 rows.
#include "engine/UValuesArrayExecutor.h"

#include "base/UErrors.h"
#include "base/ULog.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "dialect/UDBHelper.h"

namespace corvantis {

namespace {

void ResetGroupText(std::string& statement, const std::string& head, int& rowCount)
{
    statement = head;
    rowCount = 0;
}

}  // namespace

void TValuesArrayExecutor::Prepare()
{
    m_batchSize = kValuesArrayBatchSize;
    TSqlCreator& creator = Creator();
    creator.PrepareStatement();
    UseStrictMode();
    ReadStatementLimit();
    TrackKeptRows();
    // The statement is built in its two known pieces (column list, one row's values), so a
    // column whose name holds the word "values" cannot move the split.
    m_head = creator.InsertHead();
    m_tail = DuplicateClause();
    m_row = TSqlStatementFill(creator.InsertRowTemplate(), ColumnCount());
    for (TGroup& group : m_groups) {
        group.rows.SetColumnCount(ColumnCount());
        group.rows.Clear();
        ResetGroupText(group.statement, m_head, group.rowCount);
    }
    m_carry.SetColumnCount(ColumnCount());
    m_carry.Clear();
    m_current = 0;
    m_sent = nullptr;
    m_async = Creator().Helper().SendsGroupsWhileGathering();
    // Each statement runs in a transaction of its own: a connection lost while it runs leaves none
    // of its rows behind, so that sending it again cannot add them twice.
    m_useTransaction = Creator().Helper().UsesTransactions() && !TracksKeptRows();
    m_rowStarted = false;
}

void TValuesArrayExecutor::BeginRow(std::int64_t row)
{
    if (m_rowStarted)
        Current().rows.DropLastRow();
    m_row.Reset();
    Current().rows.BeginRow(row);
    m_rowStarted = true;
}

void TValuesArrayExecutor::SetValue(std::int64_t row, int column, std::string_view value)
{
    if (!m_rowStarted)
        BeginRow(row);
    try {
        Creator().FillValue(m_row, column, value);
    } catch (const std::exception& error) {
        RethrowValueError(column, error);
    }
    Current().rows.SetValue(column, value, false);
}

void TValuesArrayExecutor::SetNull(std::int64_t row, int column)
{
    if (!m_rowStarted)
        BeginRow(row);
    Creator().FillValue(m_row, column, std::string_view(), true);
    Current().rows.SetValue(column, std::string_view(), true);
}

void TValuesArrayExecutor::AppendRowText(TGroup& group)
{
    if (group.rowCount > 0)
        group.statement += ',';
    group.statement += kCrLf;
    m_row.AppendTo(group.statement);
    ++group.rowCount;
}

void TValuesArrayExecutor::Post(std::int64_t row)
{
    if (!m_rowStarted)
        BeginRow(row);
    m_rowStarted = false;
    TGroup& group = Current();
    const std::size_t mark = group.statement.size();
    AppendRowText(group);
    const std::int64_t limit = StatementLimit();
    if (limit > 0 && static_cast<std::int64_t>(group.statement.size() + m_tail.size()) > limit) {
        // The server would refuse (and drop the connection for) a statement this long.
        const std::size_t rowBytes = group.statement.size() - mark;
        group.statement.resize(mark);
        --group.rowCount;
        if (static_cast<std::int64_t>(m_head.size() + rowBytes + m_tail.size()) > limit) {
            group.rows.DropLastRow();
            CheckStatementSize(static_cast<std::int64_t>(m_head.size() + rowBytes + m_tail.size()));
        }
        // The group goes without this row, which opens the next one.
        group.rows.MoveLastRowTo(m_carry);
        SendGroup();
        m_carry.MoveLastRowTo(Current().rows);
        AppendRowText(Current());
    }
    if (Current().rowCount >= m_batchSize)
        SendGroup();
}

void TValuesArrayExecutor::Flush()
{
    if (Aborted())
        return;
    if (m_rowStarted) {
        Current().rows.DropLastRow();
        m_rowStarted = false;
    }
    if (Current().rowCount > 0)
        SendGroup();
    Collect();
}

void TValuesArrayExecutor::Finish() { Flush(); }

void TValuesArrayExecutor::SendGroup()
{
    TGroup& group = Current();
    if (group.rowCount == 0)
        return;
    // The previous statement is settled (and its rows sent again where it failed) first.
    Collect();
    AddGroup(group.rowCount);
    group.statement += m_tail;
    m_sent = &group;
    if (m_async) {
        m_sender.Start([this, &group] { Send(group); });
        m_current = 1 - m_current;
    } else {
        m_sender.Run([this, &group] { Send(group); });
        Collect();
    }
}

// Runs on the send thread (MySQL): touches only the connection and the group.
void TValuesArrayExecutor::Send(TGroup& group)
{
    TUniConnection& connection = Connection();
    group.warnings.clear();
    if (!m_useTransaction) {
        group.affected = connection.ExecSQL(group.statement);
        group.warnings = ServerWarnings("a multi-row insert of " + std::to_string(group.rowCount) + " rows");
        return;
    }
    connection.StartTransaction();
    try {
        group.affected = connection.ExecSQL(group.statement);
        group.warnings = ServerWarnings("a multi-row insert of " + std::to_string(group.rowCount) + " rows");
        connection.Commit();
    } catch (...) {
        try {
            connection.Rollback();
        } catch (const std::exception&) {
            // The connection is gone: the server undoes the transaction itself.
        }
        throw;
    }
}

void TValuesArrayExecutor::Collect()
{
    if (m_sent == nullptr)
        return;
    TGroup& group = *m_sent;
    m_sent = nullptr;
    Settle(group, m_sender.Wait());
}

// The statement is one unit: when it failed none of its rows arrived (on a table with transactions).
// A lost connection is met by one reconnect and the same statement again; a statement the server
// refused has its rows sent on their own, so that only the rows the server refuses are lost, each
// with its own reason.
void TValuesArrayExecutor::Settle(TGroup& group, std::exception_ptr error)
{
    const int rows = group.rowCount;
    bool reconnected = false;
    while (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& sendError) {
            if (!m_tail.empty() && DropDuplicateClauseFor(sendError)) {
                // Sent again without the clause when the server refuses it for want of UPDATE privilege.
                group.statement.resize(group.statement.size() - m_tail.size());
                m_tail.clear();
            } else if (IsConnectionLost(sendError)) {
                if (reconnected || !Reconnect(sendError)) {
                    const std::string reason = Trim(sendError.what());
                    ReportRowsFailed(group.rows, "Not written: " + reason, 0, true);
                    group.rows.Clear();
                    ResetGroupText(group.statement, m_head, group.rowCount);
                    AbortLost(reason);
                }
                reconnected = true;
                if (TracksKeptRows()) {
                    // Without transactions the lost statement may have kept some of its rows: they
                    // are counted, and only the others are sent again.
                    ReplayRows(group.rows, KeptRows(), false);
                    ResetGroupText(group.statement, m_head, group.rowCount);
                    group.rows.Clear();
                    RaisePendingFailure();
                    return;
                }
            } else {
                LogDebug("TValuesArrayExecutor: a multi-row insert of " + std::to_string(rows) +
                         " rows failed; the rows are sent again one by one" + std::string(kCrLf) + sendError.what());
                break;
            }
        } catch (...) {
            break;   // not a server's answer: the rows are sent again below all the same
        }
        try {
            Send(group);
            error = nullptr;
        } catch (...) {
            error = std::current_exception();
        }
    }
    if (error) {
        ReplayRows(group.rows, TracksKeptRows() ? KeptRows() : 0, !reconnected);
    } else {
        if (!group.warnings.empty())
            LogInfo(group.warnings);
        if (!m_tail.empty() && group.affected < rows) {
            // MySQL counts 1 for an inserted row and 0 for a duplicate left as it was.
            AddWritten(group.affected);
            NoteRowsAdded(group.affected);
            AddSkipped(rows - group.affected);
        } else {
            AddWritten(rows);
            NoteRowsAdded(rows);
        }
    }
    ResetGroupText(group.statement, m_head, group.rowCount);
    group.rows.Clear();
    RaisePendingFailure();
}

void TValuesArrayExecutor::ReportHeldRows(const std::string& reason)
{
    for (TGroup& group : m_groups) {
        ReportRowsFailed(group.rows, reason);
        group.rows.Clear();
        ResetGroupText(group.statement, m_head, group.rowCount);
    }
    ReportRowsFailed(m_carry, reason);
    m_carry.Clear();
    m_rowStarted = false;
}

}  // namespace corvantis
