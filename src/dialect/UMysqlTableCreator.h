// Table creator for MySQL: backquoted names, AUTO_INCREMENT, utf8mb4 tables, 64-character names.
#pragma once

#include "dialect/UTableCreator.h"

namespace corvantis {

class TMysqlTableCreator : public TTableCreator {
public:
    TMysqlTableCreator();

    std::string ClassName() const override { return "TMysqlTableCreator"; }

    std::string GetFieldTypeText(const std::string& type) const override;
    std::string GetDefaultClause() const override;
    std::string GetAutoIncrementClause() const override { return " AUTO_INCREMENT"; }
    std::string GetTableOptions() const override { return " default charset utf8mb4"; }
    bool KeepIndexNames() const override { return true; }
    int MaxTableNameLength() const override { return 64; }
    int MaxFieldNameLength() const override { return 64; }
    std::string NormalizeCase(const std::string& name) const override;
    bool ShowsAutoIncrement() const override { return true; }

protected:
    std::unique_ptr<TDBHelper> CreateHelper() const override;
    void FillDataTypes() override;
    void FillNoKeyTypes() override;
    std::string IndexColumnText(const std::string& quotedName, const std::string& type) const override;
};

}  // namespace corvantis
