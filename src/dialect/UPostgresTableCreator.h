// Table creator for PostgreSQL: double-quoted names, index names made unique per schema, 63-character names.
#pragma once

#include "dialect/UTableCreator.h"

namespace corvantis {

class TPostgresTableCreator : public TTableCreator {
public:
    TPostgresTableCreator();

    std::string ClassName() const override { return "TPostgresTableCreator"; }

    std::string GetDefaultClause() const override;
    std::string GetAutoIncrementClause() const override { return {}; }
    bool KeepIndexNames() const override { return false; }
    int MaxTableNameLength() const override { return 255; }
    int MaxFieldNameLength() const override { return 63; }
    std::string NormalizeCase(const std::string& name) const override;

protected:
    std::unique_ptr<TDBHelper> CreateHelper() const override;
    void FillDataTypes() override;
    void FillNoKeyTypes() override;
};

}  // namespace corvantis
