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
// uses transactions (MySQL).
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

private:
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
};

}  // namespace corvantis
