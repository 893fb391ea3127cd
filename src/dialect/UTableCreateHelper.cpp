/*
 * Maps the field types of a query's result to a target database's types, then applies that
 * target's size or type adjustment. Both the source list and the mapped list are logged at debug
 * level.
 */
#include "dialect/UTableCreateHelper.h"

#include "base/UErrors.h"
#include "base/ULog.h"
#include "dialect/UDBFieldTypeMap.h"
#include "dialect/UDBHelper.h"

namespace corvantis {

std::string NameValueText(const TNameValueList& list)
{
    std::string text;
    for (const auto& [name, value] : list)
        text += name + "=" + value + std::string(kCrLf);
    return text;
}

void TTableCreateHelper::MapQueryFields(const TNameValueList& fieldTypes, const std::string& dbType)
{
    // The target database must be selected on the map before any GetTargetType lookup.
    m_dataFieldTypeMap.SelectDB(dbType);
    LogDebug("Source DB Type: Query");
    LogDebug(NameValueText(fieldTypes));
    // MappedFields is cleared first, so a second call keeps no columns from an earlier query.
    MappedFields.Clear();
    for (const auto& [column, fieldType] : fieldTypes)
        MappedFields.SetValue(column, m_dataFieldTypeMap.GetTargetType(fieldType));
    // A MySQL target gets its row-size rule. Any other target gets the AdjustFieldTypes of a
    // helper created by its qualified class name with base TDBHelper.
    if (NormalizedDBName(dbType) == "mysql") {
        AdjustMysqlRowSize(MappedFields);
    } else {
        const auto helper = TRttiUtil::CreateAs<TDBHelper>(QualifiedClassName(dbType, "DBHelper"), "TDBHelper");
        helper->AdjustFieldTypes(MappedFields);
    }
    LogDebug("Dest DB Type: " + dbType);
    LogDebug(NameValueText(MappedFields));
}

}  // namespace corvantis
