// Dialect helper for PostgreSQL: double-quoted names, UPDATE ... RETURNING upserts, to_timestamp.
#pragma once

#include "dialect/UDBHelper.h"

namespace corvantis {

class TPostgresDBHelper : public TDBHelper {
public:
    std::string ClassName() const override { return "TPostgresDBHelper"; }

    std::string QuoteName(const std::string& name) const override;
    bool UsesTransactions() const override;
    std::string BuildUpsert(const std::string& schema, const std::string& table,
                            const std::vector<std::string>& valueExpressions,
                            const std::vector<std::string>& fieldNames, const std::string& keyField) const override;
    bool HasStringToDateFunction() const override;
    std::string GetStringToDateFunction(TFieldType fieldType) const override;
    std::string GetTestQuery() const override;
    std::string AddLimit(const std::string& sqlText, long long n) const override;
    std::string GetBlobTypeName() const override;
    std::string GetClobTypeName() const override;
    void BindBoolean(TUniParam& param, bool value) const override;
    bool StatementErrorAbortsTransaction() const override { return true; }
    bool IsConnectionLost(const std::exception& error, const TUniConnection& connection) const override;
    bool IsTransactionRolledBack(const std::exception& error) const override;

    // The columns of the table's primary key, else of its shortest unique key on plain NOT NULL
    // columns (no expression, no predicate), in key order; empty when the table has neither.
    std::vector<std::string> RowKeyColumns(TUniConnection& connection, const std::string& schema,
                                           const std::string& table) const;
};

}  // namespace corvantis
