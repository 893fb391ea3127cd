// The "simple_upsert" write strategy.
#pragma once

#include "engine/UDBWriteExecutor.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace corvantis {

// A literal update per row, followed by a literal insert when the update touched no row. A row whose
// connection was lost is sent again once after a reconnect.
class TSimpleUpsertExecutor : public TDBWriteExecutor {
public:
    std::string ClassName() const override { return "TSimpleUpsertExecutor"; }
    void Prepare() override;
    void Finish() override {}
    void Flush() override {}
    void Post(std::int64_t row) override;
    void SetValue(std::int64_t row, int column, std::string_view value) override;
    void SetNull(std::int64_t row, int column) override;
    void BeginRow(std::int64_t row) override;

protected:
    void ReportHeldRows(const std::string& reason) override;

private:
    void SendRow();

    TBufferedRows m_row;       // the row in hand, as received
    bool m_rowStarted = false;
    TSqlStatementFill m_update;
    TSqlStatementFill m_insert;
    std::string m_text;
};

}  // namespace corvantis
