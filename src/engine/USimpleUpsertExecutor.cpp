// simple_upsert: a literal update per row, then a literal insert when the update touched no row.
#include "engine/USimpleUpsertExecutor.h"

#include "base/UErrors.h"
#include "db/UUniConnection.h"
#include "dialect/UDBHelper.h"

namespace corvantis {

void TSimpleUpsertExecutor::Prepare()
{
    TSqlCreator& creator = Creator();
    creator.PrepareStatement();
    creator.CheckKeyField();
    UseStrictMode();
    m_update = TSqlStatementFill(creator.UpdateTemplate(), ColumnCount());
    m_insert = TSqlStatementFill(creator.InsertTemplate(), ColumnCount());
}

void TSimpleUpsertExecutor::BeginRow(std::int64_t /*row*/)
{
    m_update.Reset();
    m_insert.Reset();
}

void TSimpleUpsertExecutor::SetValue(std::int64_t /*row*/, int column, std::string_view value)
{
    try {
        Creator().FillValue(m_update, column, value);
        m_insert.Slot(column) = m_update.Slot(column);
    } catch (const std::exception& error) {
        RethrowValueError(column, error);
    }
}

void TSimpleUpsertExecutor::SetNull(std::int64_t /*row*/, int column)
{
    Creator().FillValue(m_update, column, std::string_view(), true);
    m_insert.Slot(column) = m_update.Slot(column);
}

void TSimpleUpsertExecutor::Post(std::int64_t /*row*/)
{
    TUniConnection& connection = Connection();
    std::int64_t updated = 0;
    m_text.clear();
    try {
        if (!m_update.Template().Empty()) {
            m_update.AppendTo(m_text);
            updated = connection.ExecSQL(m_text);
        }
        if (updated == 0) {
            m_text.clear();
            m_insert.AppendTo(m_text);
            try {
                connection.ExecSQL(m_text);
            } catch (const EUniError& error) {
                // MySQL counts only changed rows: an update that found its row already holding
                // these values reports 0, and the insert then meets the existing key.
                if (!Creator().Helper().IsDuplicateKeyError(error))
                    throw;
            }
        }
        AddWritten(1);
    } catch (const std::exception& error) {
        m_update.Reset();
        m_insert.Reset();
        throw EDatabaseError(m_text + std::string(kCrLf) + error.what());
    }
    m_update.Reset();
    m_insert.Reset();
}

}  // namespace corvantis
