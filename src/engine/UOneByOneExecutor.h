// The "one_by_one" write strategy.
#pragma once

#include "engine/UDBWriteExecutor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvantis {

class TDBHelper;
class TUniParam;

// One parameterised statement per row, committed every CommitInterval rows where the destination
// uses transactions (MySQL). The rows of the open transaction are kept until it commits: a deadlock
// or a lost connection, which undo the transaction, has them sent again once (after a reconnect);
// after that they are reported failed. Rows count as written when their transaction commits.
class TOneByOneExecutor : public TDBWriteExecutor {
public:
    TOneByOneExecutor();
    ~TOneByOneExecutor() override;
    std::string ClassName() const override { return "TOneByOneExecutor"; }
    void SetDataSet(TUniQuery* query) override;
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
    void Recover(const std::exception& cause);
    void ResendHeld();
    void Commit();
    void StartTransaction();
    void BindHeldRow(int row);
    std::int64_t RowBytes() const;
    void BindValue(int column, TUniParam& param, std::string_view value);
    void BindNumber(int column, TUniParam& param, std::string_view value, TFieldType type);
    void BindDate(int column, TUniParam& param, std::string_view value);

    std::int64_t m_currentRow = 0;
    std::string m_dateTrace;
    std::string m_providerName;
    bool m_unicode = false;
    std::vector<TUniParam*> m_params;
    std::vector<TFieldType> m_fieldTypes;
    std::unique_ptr<TDBHelper> m_helper;
    bool m_usesTransactions = false;
    bool m_sendNothing = false;
    bool m_rowStarted = false;
    bool m_retried = false;        // the held rows were sent again once already
    TBufferedRows m_held;          // rows of the open transaction (or the row in hand), as received
};

}  // namespace corvantis
