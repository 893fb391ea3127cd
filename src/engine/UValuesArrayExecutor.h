// The "values_array" write strategy.
#pragma once

#include "engine/UDBWriteExecutor.h"
#include "engine/USendThread.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace corvantis {

inline constexpr int kValuesArrayBatchSize = 500;

// One literal multi-row insert per 500 rows (fewer when the server's statement limit comes first).
// On MySQL a statement is sent from a thread of its own while the next one is gathered (two groups
// alternate); a failed statement's rows are sent again one by one on the caller's thread before the
// next statement starts, and a statement lost with its connection is sent again once after a
// reconnect.
class TValuesArrayExecutor : public TDBWriteExecutor {
public:
    std::string ClassName() const override { return "TValuesArrayExecutor"; }
    void Prepare() override;
    void Finish() override;
    void Flush() override;
    void Post(std::int64_t row) override;
    void SetValue(std::int64_t row, int column, std::string_view value) override;
    void SetNull(std::int64_t row, int column) override;
    void BeginRow(std::int64_t row) override;

    const std::string& Head() const { return m_head; }

protected:
    void ReportHeldRows(const std::string& reason) override;

private:
    struct TGroup {
        std::string statement;   // head, then the rows; the tail is added when it is sent
        int rowCount = 0;
        TBufferedRows rows;      // the values as received, to send again
        std::int64_t affected = 0;   // set by Send
        std::string warnings;        // set by Send
    };
    TGroup& Current() { return m_groups[m_current]; }
    void AppendRowText(TGroup& group);
    void SendGroup();
    void Send(TGroup& group);
    void Collect();
    void Settle(TGroup& group, std::exception_ptr error);

    std::string m_head;
    std::string m_tail;
    TSqlStatementFill m_row;
    TGroup m_groups[2];
    TBufferedRows m_carry;       // a row on its way to the next group while the full one is sent
    int m_current = 0;
    TGroup* m_sent = nullptr;
    bool m_async = false;
    bool m_useTransaction = false;
    bool m_rowStarted = false;
    TSendThread m_sender;        // last: joined before the groups go
};

}  // namespace corvantis
