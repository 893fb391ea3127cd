#include "dialect/UPostgresDBHelper.h"

#include "base/UErrors.h"
#include "db/UUniQuery.h"

#include <algorithm>

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UPostgresDBHelper, TPostgresDBHelper);

std::string TPostgresDBHelper::QuoteName(const std::string& name) const { return QuoteNameWith(name, '"'); }

// Writes go through the write strategies' own statements; no explicit transaction is opened.
bool TPostgresDBHelper::UsesTransactions() const { return false; }

std::string TPostgresDBHelper::BuildUpsert(const std::string& schema, const std::string& table,
                                           const std::vector<std::string>& valueExpressions,
                                           const std::vector<std::string>& fieldNames,
                                           const std::string& keyField) const
{
    const TUpsertParts parts = BuildUpsertParts(valueExpressions, fieldNames, keyField);
    const auto key = std::find(fieldNames.begin(), fieldNames.end(), keyField);
    if (key == fieldNames.end())
        throw EConvertError(ClassName() + ".BuildUpsert Error: key field " + keyField + " is not one of the fields");
    const std::string fullName = FullTableName(schema, table);
    const std::string keyCondition =
        QuoteName(keyField) + "=" + valueExpressions[static_cast<std::size_t>(key - fieldNames.begin())];
    // With the key as the only column there is nothing to update: the existing row is only
    // looked up, so the insert still runs for new keys alone.
    const std::string existing =
        parts.assignmentList.empty()
            ? "SELECT * FROM " + fullName + " WHERE " + keyCondition
            : "UPDATE " + fullName + " SET " + parts.assignmentList + " WHERE " + keyCondition + " RETURNING *";
    return "WITH upsert AS (" + existing + ")" + std::string(kCrLf) + "INSERT INTO " + fullName + " (" +
           parts.columnList + ") SELECT " + parts.valueList + " WHERE NOT EXISTS (SELECT * FROM upsert)";
}

bool TPostgresDBHelper::HasStringToDateFunction() const { return true; }

std::string TPostgresDBHelper::GetStringToDateFunction(TFieldType /*fieldType*/) const { return "to_timestamp"; }

std::string TPostgresDBHelper::GetTestQuery() const { return "select now()"; }

std::string TPostgresDBHelper::AddLimit(const std::string& sqlText, long long n) const
{
    return sqlText + " limit " + std::to_string(n);
}

std::string TPostgresDBHelper::GetBlobTypeName() const { return "BYTEA"; }

std::string TPostgresDBHelper::GetClobTypeName() const { return "TEXT"; }

void TPostgresDBHelper::BindBoolean(TUniParam& param, bool value) const
{
    param.SetAsString(value ? "true" : "false");
}

}  // namespace corvantis
