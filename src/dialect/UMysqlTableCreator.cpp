#include "dialect/UMysqlTableCreator.h"

#include "base/UStrUtils.h"
#include "dialect/UTableInfoMapper.h"

#include <regex>

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UMysqlTableCreator, TMysqlTableCreator);

namespace {

// Index prefix for text and blob columns: 191 utf8mb4 characters stay within the smallest key limit.
constexpr const char* kLobIndexPrefix = "(191)";

bool IsLobType(const std::string& lowerType)
{
    return lowerType.find("text") != std::string::npos || lowerType.find("blob") != std::string::npos ||
           lowerType == "json";
}

}  // namespace

TMysqlTableCreator::TMysqlTableCreator() { Initialize(); }

std::unique_ptr<TDBHelper> TMysqlTableCreator::CreateHelper() const
{
    return TRttiUtil::CreateAs<TDBHelper>("UMysqlDBHelper.TMysqlDBHelper", "TDBHelper");
}

// NVARCHAR and NCHAR are utf8mb3 in MySQL and would refuse characters outside the basic plane.
std::string TMysqlTableCreator::GetFieldTypeText(const std::string& type) const
{
    static const std::regex kNationalVarchar(R"(\bnvarchar)", std::regex::icase);
    static const std::regex kNationalChar(R"(\bnchar\b)", std::regex::icase);
    return std::regex_replace(std::regex_replace(type, kNationalVarchar, "varchar"), kNationalChar, "char");
}

std::string TMysqlTableCreator::GetDefaultClause() const
{
    const std::string type = LowerCase(Trim(FieldInfo().FieldType));
    const std::string& value = FieldInfo().DefaultValue;
    if (IsCurrentTimeDefault(value)) {
        if (type.rfind("timestamp", 0) == 0 || type.rfind("datetime", 0) == 0) {
            const auto open = type.find('(');
            return " DEFAULT CURRENT_TIMESTAMP" + (open == std::string::npos ? std::string() : type.substr(open)) + " ";
        }
        if (type == "date")
            return " DEFAULT NOW() ";
        return {};
    }
    return " DEFAULT " + DefaultLiteral(value, type) + " ";
}

std::string TMysqlTableCreator::NormalizeCase(const std::string& name) const { return LowerCase(name); }

std::string TMysqlTableCreator::IndexColumnText(const std::string& quotedName, const std::string& type) const
{
    return IsLobType(LowerCase(type)) ? quotedName + kLobIndexPrefix : quotedName;
}

void TMysqlTableCreator::FillDataTypes()
{
    m_dataTypes = {"bigint",   "binary(50)", "bit",      "blob",           "bool",      "boolean",   "char(255)",
                   "date",     "datetime",   "decimal(18, 2)", "double",   "enum",      "float",     "int",
                   "longblob", "longtext",   "mediumblob", "mediumint",    "mediumtext", "numeric(18, 2)", "real",
                   "set",      "smallint",   "text",     "time",           "timestamp", "tinyblob",  "tinyint",
                   "tinytext", "varbinary(50)", "varchar(255)", "year"};
    m_defaultFieldType = "varchar(255)";
}

void TMysqlTableCreator::FillNoKeyTypes()
{
    m_noKeyTypes = {"binary", "blob", "tinyblob", "mediumblob", "longblob",
                    "text",   "tinytext", "mediumtext", "longtext", "varbinary"};
}

}  // namespace corvantis
