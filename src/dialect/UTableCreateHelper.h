// Proposed columns of a destination table that is created from a query's result.
#pragma once

#include "base/URttiUtil.h"
#include "dialect/UDataFieldTypeMap.h"
#include "dialect/UTableInfo.h"

#include <string>
#include <vector>

namespace corvantis {

class TTableCreateHelper : public TObject {
public:
    // fieldTypes: column name = data-access field type name of the query's result columns.
    // The mapped fields become column name = target type, then the target's row-size rule runs.
    void MapQueryFields(const TNameValueList& fieldTypes, const std::string& dbType);

    std::string DestSchema;
    std::string DestTableName;
    TNameValueList MappedFields;
    std::vector<std::string> PlainFieldNames;

private:
    TDataFieldTypeMap m_dataFieldTypeMap;
};

// The entries as "name=value" lines, each followed by CR LF.
std::string NameValueText(const TNameValueList& list);

}  // namespace corvantis
