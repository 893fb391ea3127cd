// The "batch_operate" write strategy.
#pragma once

#include "engine/UDBWriteExecutor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvantis {

class TUniQuery;

inline constexpr int kBatchOperateBatchSize = 1000;

// Bound parameters for 1000 rows per execution (one multi-row statement with bound values).
class TBatchOperateExecutor : public TDBWriteExecutor {
public:
    TBatchOperateExecutor();
    ~TBatchOperateExecutor() override;
    std::string ClassName() const override { return "TBatchOperateExecutor"; }
    void Prepare() override;
    void Finish() override;
    void Post(std::int64_t row) override;
    void SetValue(std::int64_t row, int column, std::string_view value) override;
    void SetNull(std::int64_t row, int column) override;
    void BeginRow(std::int64_t row) override;
    void Flush() override;

protected:
    void ReportHeldRows(const std::string& reason) override;

private:
    void SendBatch();
    void ClearBatch();
    TUniQuery& StatementFor(int rows);
    void Bind(TUniQuery& query, int rows);

    std::vector<TFieldType> m_fieldTypes;
    std::int64_t m_lastRow = -1;
    TBufferedRows m_raw;         // values as received, to send rows again
    TBufferedRows m_bound;       // values as bound
    std::vector<TValueKind> m_kinds;   // per buffered row and column
    std::unique_ptr<TUniQuery> m_fullQuery;
    std::unique_ptr<TUniQuery> m_partQuery;
    int m_partRows = -1;
    bool m_rowStarted = false;
    std::string m_normal;
};

}  // namespace corvantis
