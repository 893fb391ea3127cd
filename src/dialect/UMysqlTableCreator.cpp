/*
 * Builds MySQL table and index text on top of TTableCreator: national types become plain char
 * types, current-time defaults follow the column type, and text columns of keys get a binary
 * collation. What the server offers for keys is read once from a live connection and cached in
 * m_keyTraits; without one, the defaults are returned but not cached, so a later build with a
 * connection reads the real traits. IndexSql estimates each key's bytes through MysqlKeyBytes and
 * then emits the base statement, a whole unique key (hashed when the server allows it), or nothing
 * plus a note through LogTableNote.
 */
#include "dialect/UMysqlTableCreator.h"

#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "dialect/UDBFieldTypeMap.h"
#include "dialect/UTableInfoMapper.h"

#include <cstdio>
#include <regex>

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UMysqlTableCreator, TMysqlTableCreator);

namespace {

// Index prefix for text and blob columns of plain indexes: 191 utf8mb4 characters stay within the
// smallest key limit.
constexpr const char* kLobIndexPrefix = "(191)";
// The bytes counted for each prefixed text or blob column in a plain index: 191 characters times 4
// bytes gives 764.
constexpr long long kLobPrefixBytes = 191 * 4;
constexpr int kMariaDbHashedKeysMajor = 10;
constexpr int kMariaDbHashedKeysMinor = 4;

// Matched by substring, so tinytext, mediumtext, longblob and the like all count; json only counts
// as an exact name.
bool IsLobType(const std::string& lowerType)
{
    return lowerType.find("text") != std::string::npos || lowerType.find("blob") != std::string::npos ||
           lowerType == "json";
}

// Covers char, varchar and every text type; GetCollateClause uses it to decide which key columns
// get the binary collation.
bool IsTextualType(const std::string& lowerType)
{
    return lowerType.find("char") != std::string::npos || lowerType.find("text") != std::string::npos;
}

// MariaDB 10.4 and later build unique keys of any length on a hash of the whole key.
bool HasHashedUniqueKeys(const std::string& version)
{
    if (!ContainsText(version, "mariadb"))
        return false;
    int major = 0;
    int minor = 0;
    // Reads the leading major.minor: "10.6.12-MariaDB" gives 10 and 6, which is true; 10.3 is
    // false; 11.0 is true because the major alone exceeds 10. A string that does not start with
    // two numbers is false.
    if (std::sscanf(version.c_str(), "%d.%d", &major, &minor) != 2)
        return false;
    return major > kMariaDbHashedKeysMajor || (major == kMariaDbHashedKeysMajor && minor >= kMariaDbHashedKeysMinor);
}

}  // namespace

// The query sorts names descending, so utf8mb4_nopad_bin sorts before utf8mb4_0900_bin ('n' after
// '0') and wins when both exist. When neither exists, the struct's default utf8mb4_bin stays.
TMysqlKeyTraits ReadMysqlKeyTraits(TUniConnection& connection)
{
    TMysqlKeyTraits traits;
    traits.hashedUniqueKeys = HasHashedUniqueKeys(connection.ServerVersion());
    TUniQuery query(&connection);
    query.SetSQL("select COLLATION_NAME from information_schema.COLLATIONS "
                 "where COLLATION_NAME in ('utf8mb4_nopad_bin', 'utf8mb4_0900_bin') order by COLLATION_NAME desc");
    query.Open();
    if (!query.Eof())
        traits.collation = query.AsString(0);
    query.Close();
    return traits;
}

TMysqlTableCreator::TMysqlTableCreator() { Initialize(); }

const TMysqlKeyTraits& TMysqlTableCreator::KeyTraits() const
{
    // Returned without being stored, so m_keyTraits stays empty and the first call made with a
    // connected server still reads the real traits.
    static const TMysqlKeyTraits kWithoutServer;
    if (m_keyTraits)
        return *m_keyTraits;
    // Without a server the statements are only shown; they are built again once it is known.
    TUniConnection* connection = Connection();
    if (connection == nullptr || !connection->Connected())
        return kWithoutServer;
    // Stored in the mutable optional, so the server is asked at most once per creator, even from
    // const methods.
    m_keyTraits = ReadMysqlKeyTraits(*connection);
    return *m_keyTraits;
}

// Text columns of primary and unique keys compare byte for byte, trailing blanks included: under
// the server's default collation 'Apple' and 'apple', 'cafe' and 'café', 'pear' and 'pear ' are
// one key. Other columns keep the server's default.
std::string TMysqlTableCreator::GetCollateClause() const
{
    const TFieldInfo& field = FieldInfo();
    // Only textual columns of a primary or unique key get a collation: an int primary key, or a
    // varchar without a key, yields an empty clause.
    if (!(field.IsPrimaryKey || field.IsUniqueKeyPart) || !IsTextualType(LowerCase(field.FieldType)))
        return {};
    return " COLLATE " + KeyTraits().collation;
}

std::unique_ptr<TDBHelper> TMysqlTableCreator::CreateHelper() const
{
    return TRttiUtil::CreateAs<TDBHelper>("UMysqlDBHelper.TMysqlDBHelper", "TDBHelper");
}

// NVARCHAR and NCHAR are utf8mb3 in MySQL and would refuse characters outside the basic plane.
std::string TMysqlTableCreator::GetFieldTypeText(const std::string& type) const
{
    // kNationalVarchar has no trailing word boundary, so "NVARCHAR(100)" becomes "varchar(100)".
    // kNationalChar needs one, so "nchar(10)" becomes "char(10)". The varchar pattern is applied
    // first.
    static const std::regex kNationalVarchar(R"(\bnvarchar)", std::regex::icase);
    static const std::regex kNationalChar(R"(\bnchar\b)", std::regex::icase);
    return std::regex_replace(std::regex_replace(type, kNationalVarchar, "varchar"), kNationalChar, "char");
}

std::string TMysqlTableCreator::GetDefaultClause() const
{
    const std::string type = LowerCase(Trim(FieldInfo().FieldType));
    const std::string& value = FieldInfo().DefaultValue;
    // A current-time default on timestamp(3) yields " DEFAULT CURRENT_TIMESTAMP(3) ", so the
    // default carries the column's fractional precision. date gets NOW(), and any other type gets
    // no default clause at all.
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
    // Text and blob columns get the (191) prefix, since MySQL does not index them without a prefix
    // length.
    return IsLobType(LowerCase(type)) ? quotedName + kLobIndexPrefix : quotedName;
}

std::string TMysqlTableCreator::IndexSql(const std::string& name, bool unique,
                                         const std::vector<TIndexColumn>& columns) const
{
    long long bytes = 0;
    bool lob = false;
    std::string names;
    // MysqlKeyBytes returns no value for a column without a fixed key size, which marks it as a
    // lob. In a plain index such a column counts as 764 prefix bytes, so two text columns make
    // 1528. In a unique key it counts as 0, because the key is then hashed or left out anyway.
    for (const auto& column : columns) {
        const auto columnBytes = MysqlKeyBytes(column.type);
        lob = lob || !columnBytes;
        bytes += columnBytes.value_or(unique ? 0 : kLobPrefixBytes);
        names += (names.empty() ? "" : ",") + column.name;
    }
    const std::string table = BoundTableInfo().TableName;
    if (!unique) {
        // Within the limit, the base class builds the statement.
        if (bytes <= kMysqlMaxKeyBytes)
            return TTableCreator::IndexSql(name, unique, columns);
        LogTableNote(ClassName() + ": index " + name + " (" + names + ") of " + table + " left out: it takes " +
                     std::to_string(bytes) + " bytes, more than the " + std::to_string(kMysqlMaxKeyBytes) +
                     " a key may take");
        // The empty text stands for the index that is left out, as the note says.
        return {};
    }
    // A unique key is never built on a prefix: rows that differ after the prefix would collide.
    std::string sql = "create unique index " + Helper().QuoteName(name) + " on " + GetTableName() + " (";
    for (std::size_t i = 0; i < columns.size(); ++i)
        sql += (i == 0 ? "" : ",") + Helper().QuoteName(columns[i].name);
    sql += ")";
    // A unique key with no lob column that fits the key length is emitted as it stands.
    if (!lob && bytes <= kMysqlMaxKeyBytes)
        return sql;
    const std::string reason = lob ? "it holds a text column, of which an index holds only a prefix"
                                   : "it takes " + std::to_string(bytes) + " bytes, more than the " +
                                         std::to_string(kMysqlMaxKeyBytes) + " an index holds";
    const std::string key = ClassName() + ": unique key " + name + " (" + names + ") of " + table;
    if (KeyTraits().hashedUniqueKeys) {
        LogTableNote(key + " is built on a hash of the whole key: " + reason);
        // " using hash" is appended only when KeyTraits reports hashed unique keys, that is
        // MariaDB 10.4 or later.
        return sql + " using hash";
    }
    LogTableNote(key + " left out: " + reason + ", and a key on a prefix would refuse rows the source holds");
    return {};
}

void TMysqlTableCreator::FillDataTypes()
{
    // The type names offered for MySQL columns; varchar(255) is used when no other type is chosen.
    m_dataTypes = {"bigint",   "binary(50)", "bit",      "blob",           "bool",      "boolean",   "char(255)",
                   "date",     "datetime",   "decimal(18, 2)", "double",   "enum",      "float",     "int",
                   "longblob", "longtext",   "mediumblob", "mediumint",    "mediumtext", "numeric(18, 2)", "real",
                   "set",      "smallint",   "text",     "time",           "timestamp", "tinyblob",  "tinyint",
                   "tinytext", "varbinary(50)", "varchar(255)", "year"};
    m_defaultFieldType = "varchar(255)";
}

void TMysqlTableCreator::FillNoKeyTypes()
{
    // Binary, blob and text types, which are not offered for keys.
    m_noKeyTypes = {"binary", "blob", "tinyblob", "mediumblob", "longblob",
                    "text",   "tinytext", "mediumtext", "longtext", "varbinary"};
}

}  // namespace corvantis
