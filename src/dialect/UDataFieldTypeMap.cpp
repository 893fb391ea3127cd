#include "dialect/UDataFieldTypeMap.h"

#include "base/UAppConfig.h"
#include "base/UStrUtils.h"

namespace corvantis {

namespace {

// Query columns into MySQL. Floats, BCD numbers, wide memos, times and zoned or fractional time
// stamps get types that hold every value the reader produces (times with their microseconds); the
// narrower types of old would round or cut them.
const TDataFieldTypeMap::TTypeTable& MysqlTable()
{
    static const TDataFieldTypeMap::TTypeTable table = {
        {"integer", "bigint"},          {"largeint", "bigint"},       {"bytes", "binary"},
        {"boolean", "boolean"},         {"string", "varchar(255)"},   {"datetime", "datetime"},
        {"date", "date"},               {"float", "double"},          {"blob", "longblob"},
        {"widestring", "varchar(255)"}, {"memo", "longtext"},         {"unknown", "varchar(255)"},
        {"timestamp", "datetime(6)"},   {"time", "time(6)"},             {"bcd", "decimal(65,30)"},
        {"fmtbcd", "decimal(65,30)"},   {"widememo", "longtext"},     {"timestampoffset", "datetime(6)"},
    };
    return table;
}

}  // namespace

std::string FieldTypeNameKey(std::string_view fieldTypeName)
{
    return ReplaceAll(LowerCase(fieldTypeName), "ft", "");
}

TDataFieldTypeMap::TDataFieldTypeMap()
{
    for (const char* name : {"access", "mssql", "oracle", "db2", "postgres", "sqlite", "dbf"})
        m_tables[name] = {};
    m_tables["mysql"] = MysqlTable();
}

void TDataFieldTypeMap::SelectDB(std::string_view name)
{
    const auto found = m_tables.find(LowerCase(DBTypeNameFromProvider(name)));
    m_selected = found == m_tables.end() ? nullptr : &found->second;
}

std::string TDataFieldTypeMap::GetTargetType(std::string_view fieldTypeName) const
{
    if (m_selected == nullptr)
        return {};
    const std::string key = FieldTypeNameKey(fieldTypeName);
    if (key == "string" && !AppConfig().defaultFieldType.empty())
        return AppConfig().defaultFieldType;
    if (const auto found = m_selected->find(key); found != m_selected->end())
        return found->second;
    if (const auto unknown = m_selected->find("unknown"); unknown != m_selected->end())
        return unknown->second;
    return {};
}

std::string TDataFieldTypeMap::GetTargetType(TFieldType fieldType) const
{
    return GetTargetType(FieldTypeName(fieldType));
}

}  // namespace corvantis
