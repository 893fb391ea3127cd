// values_array: one literal multi-row insert per 500 rows.
#include "engine/UWriteStrategies.h"

#include "app/UErrors.h"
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
    m_rows.SetColumnCount(ColumnCount());
    m_rows.Clear();
    m_rowsText.clear();
    m_rowEnds.clear();
    m_rowStarted = false;
}

void TValuesArrayExecutor::BeginRow(std::int64_t row)
{
    if (m_rowStarted)
        m_rows.DropLastRow();
    m_row.Reset();
    m_rows.BeginRow(row);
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
    m_rows.SetValue(column, value, false);
}

void TValuesArrayExecutor::SetNull(std::int64_t row, int column)
{
    if (!m_rowStarted)
        BeginRow(row);
    Creator().FillValue(m_row, column, std::string_view(), true);
    m_rows.SetValue(column, std::string_view(), true);
}

void TValuesArrayExecutor::Post(std::int64_t row)
{
    if (!m_rowStarted)
        BeginRow(row);
    if (!m_rowEnds.empty())
        m_rowsText += ',';
    m_rowsText += kCrLf;
    m_row.AppendTo(m_rowsText);
    m_rowEnds.push_back(m_rowsText.size());
    m_rowStarted = false;
    if ((row + 1) % m_batchSize == 0)
        Flush();
}

void TValuesArrayExecutor::Finish()
{
    if (m_rowStarted) {
        m_rows.DropLastRow();
        m_rowStarted = false;
    }
    if (!m_rowEnds.empty())
        Flush();
}

const std::string& TValuesArrayExecutor::Statement()
{
    m_statement.clear();
    m_statement.reserve(m_head.size() + m_rowsText.size() + m_tail.size());
    m_statement += m_head;
    m_statement += m_rowsText;
    m_statement += m_tail;
    return m_statement;
}

void TValuesArrayExecutor::Flush()
{
    const int rows = static_cast<int>(m_rowEnds.size());
    if (rows == 0)
        return;
    AddGroup(rows);
    try {
        std::int64_t affected = 0;
        try {
            affected = Connection().ExecSQL(Statement());
        } catch (const std::exception& error) {
            if (!DropDuplicateClauseFor(error))
                throw;
            m_tail.clear();
            affected = Connection().ExecSQL(Statement());
        }
        LogWarnings("a multi-row insert of " + std::to_string(rows) + " rows");
        if (!m_tail.empty() && affected < rows) {
            // MySQL counts 1 for an inserted row and 0 for a duplicate left as it was.
            AddWritten(affected);
            AddSkipped(rows - affected);
        } else {
            AddWritten(rows);
        }
    } catch (const std::exception&) {
        // The statement is one unit: none of its rows arrived. Send them on their own, so that
        // only the rows the server refuses are lost, each with its own reason.
        ReplayRows(m_rows);
    }
    m_rowsText.clear();
    m_rowEnds.clear();
    m_rows.Clear();
    RaisePendingFailure();
}

}  // namespace corvantis
