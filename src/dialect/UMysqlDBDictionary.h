// Dictionary of a MySQL database: columns and indexes from INFORMATION_SCHEMA.
#pragma once

#include "dialect/UDBDictionary.h"

namespace corvantis {

class TMysqlDBDictionary : public TUniDBDictionary {
public:
    std::string ClassName() const override { return "TMysqlDBDictionary"; }

    std::vector<std::string> GetSchemaNames() const override;
    // The connection's database.
    std::string GetDefaultSchema() const override;
    std::vector<std::string> GetTableNames(const std::string& schema) const override;
    // column name = the full column type in lower case, e.g. int(11) unsigned, enum('a','b')
    TNameValueList GetFieldTypes(const std::string& schema, const std::string& table) const override;
    std::unique_ptr<TTableInfo> GetTableInfo(const std::string& schema, const std::string& table) const override;
};

}  // namespace corvantis
