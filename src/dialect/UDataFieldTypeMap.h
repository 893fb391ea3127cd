// Target column types for the data-access field types of a query's result (no type text is known there).
#pragma once

#include "base/URttiUtil.h"
#include "db/UFieldTypes.h"

#include <map>
#include <string>
#include <string_view>

namespace corvantis {

class TDataFieldTypeMap : public TObject {
public:
    using TTypeTable = std::map<std::string, std::string, std::less<>>;

    TDataFieldTypeMap();

    // Selects the table of DBTypeNameFromProvider(name) lower-cased; any other name clears the selection.
    void SelectDB(std::string_view name);
    bool HasSelection() const { return m_selected != nullptr; }

    // fieldTypeName: "ftWideMemo", "WideMemo" or the key "widememo". Empty without a selected table.
    std::string GetTargetType(std::string_view fieldTypeName) const;
    std::string GetTargetType(TFieldType fieldType) const;

private:
    std::map<std::string, TTypeTable, std::less<>> m_tables;   // keyed by lower-case database type name
    const TTypeTable* m_selected = nullptr;                     // non-owning, one of m_tables
};

// The table key of a field type name: lower-cased with every "ft" removed.
std::string FieldTypeNameKey(std::string_view fieldTypeName);

}  // namespace corvantis
