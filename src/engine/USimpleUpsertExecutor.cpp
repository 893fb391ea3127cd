// simple_upsert: a literal update per row, then a literal insert when the update touched no row.
#include "engine/USimpleUpsertExecutor.h"

#include "base/UErrors.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "dialect/UDBHelper.h"

namespace corvantis {

void TSimpleUpsertExecutor::Prepare()
{
    TSqlCreator& creator = Creator();
    creator.PrepareStatement();
    creator.CheckKeyField();
    UseStrictMode();
    ReadStatementLimit();
    // The update and insert templates need the value expressions and key checks set up by
    // PrepareStatement and CheckKeyField above. Each statement holds one slot per column, and
    // every slot starts as null.
    m_update = TSqlStatementFill(creator.UpdateTemplate(), ColumnCount());
    m_insert = TSqlStatementFill(creator.InsertTemplate(), ColumnCount());
    m_row.SetColumnCount(ColumnCount());
    m_row.Clear();
    m_rowStarted = false;
}

void TSimpleUpsertExecutor::BeginRow(std::int64_t row)
{
    // Both statements go back to null literals, so a column that gets no value in this row is sent
    // as null.
    m_update.Reset();
    m_insert.Reset();
    m_row.Clear();
    m_row.BeginRow(row);
    m_rowStarted = true;
}

void TSimpleUpsertExecutor::SetValue(std::int64_t row, int column, std::string_view value)
{
    if (!m_rowStarted)
        BeginRow(row);
    m_row.SetValue(column, value, false);
    try {
        Creator().FillValue(m_update, column, value);
        // The literal is built once, into the update slot, and copied into the insert slot, so
        // both statements carry the same text for the column.
        m_insert.Slot(column) = m_update.Slot(column);
    } catch (const std::exception& error) {
        RethrowValueError(column, error);
    }
}

void TSimpleUpsertExecutor::SetNull(std::int64_t row, int column)
{
    if (!m_rowStarted)
        BeginRow(row);
    m_row.SetValue(column, std::string_view(), true);
    Creator().FillValue(m_update, column, std::string_view(), true);
    m_insert.Slot(column) = m_update.Slot(column);
}

void TSimpleUpsertExecutor::SendRow()
{
    TUniConnection& connection = Connection();
    std::int64_t updated = 0;
    m_text.clear();
    // An empty update template, which UpdateWith produces when the key is the only column, skips
    // the update. updated then stays 0 and only the insert runs.
    if (!m_update.Template().Empty()) {
        m_update.AppendTo(m_text);
        CheckStatementSize(static_cast<std::int64_t>(m_text.size()));
        updated = connection.ExecSQL(m_text);
    }
    if (updated == 0) {
        m_text.clear();
        m_insert.AppendTo(m_text);
        CheckStatementSize(static_cast<std::int64_t>(m_text.size()));
        try {
            connection.ExecSQL(m_text);
        } catch (const EUniError& error) {
            // MySQL counts only changed rows: an update that found its row already holding
            // these values reports 0, and the insert then meets the existing key.
            if (!Creator().Helper().IsDuplicateKeyError(error))
                throw;
        }
    }
}

void TSimpleUpsertExecutor::Post(std::int64_t row)
{
    if (!m_rowStarted)
        BeginRow(row);
    // The row counts as ended before sending, so after a failure the next SetValue starts a fresh
    // row through BeginRow.
    m_rowStarted = false;
    bool reconnected = false;
    for (;;) {
        try {
            SendRow();
            AddWritten(1);
            break;
        } catch (const std::exception& error) {
            if (IsConnectionLost(error)) {
                // Only one reconnect is tried per row. A second lost connection, or a reconnect
                // that fails, goes to AbortLost with the trimmed message.
                if (!reconnected && Reconnect(error)) {
                    reconnected = true;
                    continue;
                }
                AbortLost(Trim(error.what()));
            }
            // The statements and the held row are cleared before the throw. m_text still holds the
            // failing statement text, which StatementFailure puts into the message.
            m_update.Reset();
            m_insert.Reset();
            m_row.Clear();
            throw EDatabaseError(StatementFailure(m_text, error));
        }
    }
    m_update.Reset();
    m_insert.Reset();
    m_row.Clear();
}

void TSimpleUpsertExecutor::ReportHeldRows(const std::string& reason)
{
    // The row in hand is reported as failed and the row is marked not started, so the next value
    // opens a new row.
    ReportRowsFailed(m_row, reason);
    m_row.Clear();
    m_rowStarted = false;
}

}  // namespace corvantis
