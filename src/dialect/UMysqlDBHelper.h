// Dialect helper for MySQL: backquoted names, backslash escapes, ON DUPLICATE KEY upserts,
// str_to_date, and the row-size rule for long varchar columns.
#pragma once

#include "dialect/UDBHelper.h"

namespace corvantis {

// TMysqlTableCreator obtains its helper by the registered name UMysqlDBHelper.TMysqlDBHelper
// through TRttiUtil, so that name and this class have to stay in step.
class TMysqlDBHelper : public TDBHelper {
public:
    // Returns the class's own name as a literal; the dialect classes use ClassName() as the prefix
    // of their log and error text.
    std::string ClassName() const override { return "TMysqlDBHelper"; }

    std::string QuoteName(const std::string& name) const override;
    std::string EscapeString(const std::string& text) const override;
    int CommitInterval() const override;
    // valueExpressions and fieldNames are paired by position: the expression at index i supplies
    // the value of the field at index i.
    std::string BuildUpsert(const std::string& schema, const std::string& table,
                            const std::vector<std::string>& valueExpressions,
                            const std::vector<std::string>& fieldNames, const std::string& keyField) const override;
    bool HasStringToDateFunction() const override;
    std::string GetStringToDateFunction(TFieldType fieldType) const override;
    std::string GetTestQuery() const override;
    std::string AddLimit(const std::string& sqlText, long long n) const override;
    std::string GetClobTypeName() const override;
    bool CanUseRecordCount(const TUniConnection* connection, const std::string& sqlText) const override;
    // Takes the list by non-const reference, so it changes the caller's field types in place
    // rather than returning a copy.
    void AdjustFieldTypes(TNameValueList& fieldTypes) const override;

    // Acts on the connection itself and returns nothing, so its effect lasts for that session.
    void UseStrictMode(TUniConnection& connection) const override;
    std::string WarningsQuery() const override;
    // Receives a column name that is already quoted, so the caller must not quote it again.
    std::string SkipDuplicatesClause(const std::string& quotedColumn) const override;
    // Lets the caller tell a refusal of the clause from SkipDuplicatesClause apart from other
    // statement errors.
    bool IsSkipDuplicatesRefused(const std::exception& error) const override;
    bool IsDuplicateKeyError(const std::exception& error) const override;
    bool SendsGroupsWhileGathering() const override { return true; }
    bool BulkLoadWarnsInsteadOfFailing() const override { return true; }
    bool IsConnectionLost(const std::exception& error, const TUniConnection& connection) const override;
    bool IsTransactionRolledBack(const std::exception& error) const override;
    // Asks the live connection, which is why it takes it non-const; StatementTooLargeMessage then
    // receives a statement's size together with this limit.
    std::int64_t MaxStatementBytes(TUniConnection& connection) const override;
    std::string StatementTooLargeMessage(std::int64_t bytes, std::int64_t limit) const override;
    bool IsTransactionalTable(TUniConnection& connection, const std::string& schema,
                              const std::string& table) const override;
    bool HasUniqueKey(TUniConnection& connection, const std::string& schema, const std::string& table) const override;

    // The columns of every unique key of the table (PRIMARY first), in key order.
    std::vector<std::vector<std::string>> UniqueKeys(TUniConnection& connection, const std::string& schema,
                                                     const std::string& table) const;
};

}  // namespace corvantis
