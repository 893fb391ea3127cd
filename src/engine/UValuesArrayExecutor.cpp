// values_array: one literal multi-row insert per 500 rows.
#include "engine/UValuesArrayExecutor.h"

#include "base/UErrors.h"
#include "base/ULog.h"
#include "db/UUniConnection.h"
#include "dialect/UDBHelper.h"

namespace corvantis {

void TValuesArrayExecutor::Prepare()
{
    m_batchSize = kValuesArrayBatchSize;
    TSqlCreator& creator = Creator();
    creator.PrepareStatement();
    UseStrictMode();
    // The statement is built in its two known pieces (column list, one row's values), so a
    // column whose name holds the word "values" cannot move the split.
    m_head = creator.InsertHead();
    m_tail = DuplicateClause();
    m_row = TSqlStatementFill(creator.InsertRowTemplate(), ColumnCount());
    for (TGroup& group : m_groups) {
        group.rows.SetColumnCount(ColumnCount());
        group.rows.Clear();
        group.statement = m_head;
        group.rowCount = 0;
    }
    m_current = 0;
    m_sent = nullptr;
    m_async = Creator().Helper().SendsGroupsWhileGathering();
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

void TValuesArrayExecutor::Post(std::int64_t row)
{
    if (!m_rowStarted)
        BeginRow(row);
    TGroup& group = Current();
    if (group.rowCount > 0)
        group.statement += ',';
    group.statement += kCrLf;
    m_row.AppendTo(group.statement);
    ++group.rowCount;
    m_rowStarted = false;
    if ((row + 1) % m_batchSize == 0)
        Flush();
}

void TValuesArrayExecutor::Finish()
{
    if (m_rowStarted) {
        Current().rows.DropLastRow();
        m_rowStarted = false;
    }
    if (Current().rowCount > 0)
        Flush();
    Collect();
}

void TValuesArrayExecutor::Flush()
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
    group.warnings.clear();
    group.affected = Connection().ExecSQL(group.statement);
    group.warnings = ServerWarnings("a multi-row insert of " + std::to_string(group.rowCount) + " rows");
}

void TValuesArrayExecutor::Collect()
{
    if (m_sent == nullptr)
        return;
    TGroup& group = *m_sent;
    m_sent = nullptr;
    const int rows = group.rowCount;
    std::exception_ptr error = m_sender.Wait();
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& sendError) {
            // Sent again without the duplicate clause when the server refuses it for want of
            // UPDATE privilege.
            if (!m_tail.empty() && DropDuplicateClauseFor(sendError)) {
                group.statement.resize(group.statement.size() - m_tail.size());
                m_tail.clear();
                try {
                    Send(group);
                    error = nullptr;
                } catch (...) {
                    error = std::current_exception();
                }
            }
        } catch (...) {
            // Not a server's answer: the rows are sent again below all the same.
        }
    }
    if (error) {
        // The statement is one unit: none of its rows arrived. Send them on their own, so that
        // only the rows the server refuses are lost, each with its own reason.
        ReplayRows(group.rows);
    } else {
        if (!group.warnings.empty())
            LogInfo(group.warnings);
        if (!m_tail.empty() && group.affected < rows) {
            // MySQL counts 1 for an inserted row and 0 for a duplicate left as it was.
            AddWritten(group.affected);
            AddSkipped(rows - group.affected);
        } else {
            AddWritten(rows);
        }
    }
    group.statement = m_head;
    group.rowCount = 0;
    group.rows.Clear();
    RaisePendingFailure();
}

}  // namespace corvantis
