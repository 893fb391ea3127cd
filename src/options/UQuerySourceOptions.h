// A query source: the result of one SQL text, with its selected columns.
#pragma once

#include "options/USourceOptions.h"

#include <string>

namespace corvantis {

class TQuerySourceOptions : public TSourceOptions {
public:
    TQuerySourceOptions();

    void SaveToFile(const std::string& fileName, const std::string& section) override;
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsEqual(const TDataConvertModel& other) const override;
    std::string GetDescription() const override;

    void PrepareReader() override;
    void FillTableStruct() override;
    std::string GetSourceCaption() const override;
    std::string GetItemShortName() const override { return ItemName; }
    void SetItemName(const std::string& /*name*/) override {}   // a query is never one of many items

    const std::string& Sql() const { return m_query.Sql; }
    void SetSql(const std::string& sql) { m_query.Sql = sql; }
    // The SQL trimmed, with one trailing ";" removed.
    std::string ReaderStatement() const;

private:
    TSourceQueryOptions m_query;
};

}  // namespace corvantis
