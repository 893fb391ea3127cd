// The database writer over a data-access connection: empties the table for Replace, picks a write
// strategy and feeds it the rows.
#pragma once

#include "engine/UDBWriter.h"
#include "engine/UWriteStrategies.h"

#include <cstdint>
#include <memory>
#include <string>

namespace corvantis {

class TUniConnection;
class TUniQuery;

class TUniDBWriter : public TDBWriter {
public:
    TUniDBWriter();
    ~TUniDBWriter() override;

    std::string ClassName() const override { return "TUniDBWriter"; }
    // The destination connection (not owned).
    void SetConnection(TUniConnection* connection);
    TUniConnection* Connection() const;
    // Receives failures of rows already written and duplicate skips (see TWriteListener); not owned.
    void SetListener(TWriteListener* listener) { m_listener = listener; }
    // The item stops after a number of row errors: the strategy chosen by default keeps the small
    // groups of multi-row inserts, so that the stop comes as early as it always did.
    void SetErrorLimited(bool value) { m_errorLimited = value; }
    bool ErrorLimited() const { return m_errorLimited; }

    void BeforeWork() override;
    void AfterWork() override;
    void BeginRecord() override;
    void SetValue(int index, std::string_view value) override;
    void SetNull(int index) override;
    void Write() override;
    void Flush() override;
    std::int64_t RowsStored() const override { return RowsWritten(); }
    std::string TargetText() const override;

    // Sets the write-mode text for the coming run.
    virtual void ChooseWriteMode();
    const std::string& WriteMode() const { return m_writeMode; }
    // The strategy of the current run (between BeforeWork and AfterWork).
    TDBWriteExecutor* Executor() const { return m_executor.get(); }
    std::int64_t RowCount() const { return m_rowCount; }

    // What the current run (or else the last finished one) reported: rows that reached the table,
    // rows that failed after their Write, duplicates skipped, and the rows each statement or load carried.
    std::int64_t RowsWritten() const { return m_executor ? m_executor->RowsWritten() : m_rowsWritten; }
    std::int64_t RowsFailed() const { return m_executor ? m_executor->RowsFailed() : m_rowsFailed; }
    std::int64_t RowsSkipped() const { return m_executor ? m_executor->RowsSkipped() : m_rowsSkipped; }
    const std::vector<int>& GroupSizes() const { return m_groupSizes; }

protected:
    void SetWriteMode(std::string mode) { m_writeMode = std::move(mode); }

private:
    void EmptyTable();
    void KeepCounters();

    std::unique_ptr<TDBWriteExecutor> m_executor;
    std::unique_ptr<TUniQuery> m_query;
    std::int64_t m_rowCount = 0;
    std::string m_writeMode;
    bool m_errorLimited = false;
    TWriteListener* m_listener = nullptr;   // non-owning
    std::int64_t m_rowsWritten = 0;
    std::int64_t m_rowsFailed = 0;
    std::int64_t m_rowsSkipped = 0;
    std::vector<int> m_groupSizes;
};

}  // namespace corvantis
