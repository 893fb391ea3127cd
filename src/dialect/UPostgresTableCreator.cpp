/*
 * Builds PostgreSQL table text on top of TTableCreator. The helper is created by its registered
 * name, and names are folded to lower case. A current-time default becomes now() for timestamp and
 * date columns and is dropped for other types; any other default goes through DefaultLiteral.
 * FillDataTypes and FillNoKeyTypes set the type names offered for columns and those not offered
 * for keys.
 */
#include "dialect/UPostgresTableCreator.h"

#include "base/UStrUtils.h"
#include "dialect/UTableInfoMapper.h"

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UPostgresTableCreator, TPostgresTableCreator);

TPostgresTableCreator::TPostgresTableCreator() { Initialize(); }

std::unique_ptr<TDBHelper> TPostgresTableCreator::CreateHelper() const
{
    return TRttiUtil::CreateAs<TDBHelper>("UPostgresDBHelper.TPostgresDBHelper", "TDBHelper");
}

std::string TPostgresTableCreator::GetDefaultClause() const
{
    const std::string type = LowerCase(Trim(FieldInfo().FieldType));
    const std::string& value = FieldInfo().DefaultValue;
    if (IsCurrentTimeDefault(value)) {
        // Matched by substring, so "timestamp with time zone" also gets now(), while date must
        // match exactly. Other types get no default clause.
        if (type.find("timestamp") != std::string::npos || type == "date")
            return " DEFAULT now() ";
        return {};
    }
    return " DEFAULT " + DefaultLiteral(value, type) + " ";
}

std::string TPostgresTableCreator::NormalizeCase(const std::string& name) const { return LowerCase(name); }

void TPostgresTableCreator::FillDataTypes()
{
    // varchar(255) is also the type used when no other is chosen.
    m_dataTypes = {"smallint", "integer", "bigint",   "decimal", "numeric", "real",    "double precision",
                   "serial",   "bigserial", "varchar(255)", "char(255)", "text", "timestamp", "interval",
                   "date",     "time",    "boolean",  "bit(n)",  "bit varying(n)", "bytea", "xml",
                   "point",    "line",    "lseg",     "box",     "path",    "polygon", "circle",
                   "cidr",     "inet",    "macaddr"};
    m_defaultFieldType = "varchar(255)";
}

// These types are not offered for keys.
void TPostgresTableCreator::FillNoKeyTypes() { m_noKeyTypes = {"text", "bytea", "bit varying(n)"}; }

}  // namespace corvantis
