/*
 * Writes rows to a database table by handing them to a write executor created for each run.
 * BeforeWork checks the field names, prepares the statement, checks the key for keyed modes,
 * empties the table for Replace, and then creates and prepares the executor. BeginRecord,
 * SetValue, SetNull and Write pass each row to it under the running row number. AfterWork finishes
 * the executor and keeps its counters once it is released. SetConnection binds both the query and
 * the SQL creator to the destination.
 */
#include "engine/UUniDBWriter.h"

#include "base/UErrors.h"
#include "base/ULog.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "engine/UTableStruct.h"

namespace corvantis {

TUniDBWriter::TUniDBWriter() : m_query(std::make_unique<TUniQuery>()) {}

TUniDBWriter::~TUniDBWriter() = default;

void TUniDBWriter::SetConnection(TUniConnection* connection)
{
    m_query->SetConnection(connection);
    SqlCreator().SetConnection(connection);
}

TUniConnection* TUniDBWriter::Connection() const { return m_query->Connection(); }

std::string TUniDBWriter::TargetText() const { return "To Table: " + SqlCreator().FullTableName(); }

// The base choice is always one-by-one; a subclass overrides it to pick another strategy.
void TUniDBWriter::ChooseWriteMode() { m_writeMode = kWriteModeOneByOne; }

void TUniDBWriter::BeforeWork()
{
    m_rowCount = 0;
    if (FieldNames().empty())
        throw EConvertError("FieldNames is not init.");
    TSqlCreator& creator = SqlCreator();
    creator.PrepareStatement();
    // An update or upsert without a real key would touch every row: refuse it before the table
    // is touched at all.
    if (creator.IsKeyedMode())
        creator.CheckKeyField();
    // The import mode is compared without regard to case, so "REPLACE" also empties the table.
    if (LowerCase(ImportMode()) == "replace")
        EmptyTable();
    ChooseWriteMode();
    LogDebug("TUniDBWriter.BeforeWork, WriteMode: " + m_writeMode + ", " + TargetText());
    m_executor = CreateWriteExecutor(m_writeMode);
    m_executor->SetSqlCreator(&creator);
    m_executor->SetColumns(&TableStruct()->SelectedColumnNames);
    m_executor->SetListener(m_listener);
    m_executor->SetDataSet(m_query.get());
    m_executor->Prepare();
}

void TUniDBWriter::EmptyTable()
{
    // Truncate is tried first; when it fails, a delete of all rows follows, and only a failing
    // delete raises.
    TUniConnection* connection = Connection();
    if (!connection)
        throw EConvertError("TUniDBWriter Error: no connection");
    const std::string truncate = SqlCreator().BuildTruncate();
    try {
        connection->ExecSQL(truncate);
        return;
    } catch (const std::exception& error) {
        LogDebug("TUniDBWriter: " + truncate + " failed, deleting instead" + std::string(kCrLf) + error.what());
    }
    const std::string remove = SqlCreator().BuildDelete();
    try {
        connection->ExecSQL(remove);
    } catch (const std::exception& error) {
        throw EDatabaseError(remove + std::string(kCrLf) + error.what());
    }
}

void TUniDBWriter::BeginRecord()
{
    if (m_executor)
        m_executor->BeginRow(m_rowCount);
}

void TUniDBWriter::SetValue(int index, std::string_view value)
{
    m_executor->SetValue(m_rowCount, index, value);
}

void TUniDBWriter::SetNull(int index) { m_executor->SetNull(m_rowCount, index); }

void TUniDBWriter::Write()
{
    m_executor->Post(m_rowCount);
    // The row number advances only after Post, so every call made for one row uses the same
    // number.
    ++m_rowCount;
}

void TUniDBWriter::Flush()
{
    if (m_executor)
        m_executor->Flush();
}

void TUniDBWriter::KeepCounters()
{
    m_rowsWritten = m_executor->RowsWritten();
    m_rowsFailed = m_executor->RowsFailed();
    m_rowsSkipped = m_executor->RowsSkipped();
    m_groupSizes = m_executor->GroupSizes();
}

void TUniDBWriter::AfterWork()
{
    // The counters are copied out before the executor is freed, on failure as well, so the row
    // counts still answer after the run.
    if (!m_executor)
        return;
    try {
        m_executor->Finish();
    } catch (...) {
        KeepCounters();
        m_executor.reset();
        throw;
    }
    KeepCounters();
    m_executor.reset();
}

CORVANTIS_REGISTER_CLASS(UUniDBWriter, TUniDBWriter);

}  // namespace corvantis
