// Dictionary of a PostgreSQL database: columns and indexes from INFORMATION_SCHEMA and the catalogue.
#pragma once

#include "dialect/UDBDictionary.h"

namespace corvantis {

class TPostgresDBDictionary : public TUniDBDictionary {
public:
    std::string ClassName() const override { return "TPostgresDBDictionary"; }

    // Names that PostgreSQL would fold to lower case are quoted.
    std::string NormalizeName(const std::string& name) const override;
    std::vector<std::string> GetSchemaNames() const override;
    // The session's current schema; "public" when it cannot be asked.
    std::string GetDefaultSchema() const override;
    TNameValueList GetFieldTypes(const std::string& schema, const std::string& table) const override;
    std::unique_ptr<TTableInfo> GetTableInfo(const std::string& schema, const std::string& table) const override;

    // The databases of the server that are not templates.
    std::vector<std::string> GetDatabaseNames() const;
};

}  // namespace corvantis
