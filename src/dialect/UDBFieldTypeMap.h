// Column type text of a source database turned into the column type text of a target database,
// through a small vocabulary of generic type names.
#pragma once

#include "base/URttiUtil.h"
#include "dialect/UTableInfo.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace corvantis {

class TDBFieldTypeMap : public TObject {
public:
    using TTypeTable = std::map<std::string, std::string, std::less<>>;

    TDBFieldTypeMap();

    // Selects the table of "access", "mssql", "oracle", "mysql", "db2", "postgres", "sqlite" or "dbf"
    // (the name through DBTypeNameFromProvider, lower-cased); any other name keeps the selection.
    void SetSourceDB(const std::string& name);
    void SetTargetDB(const std::string& name);

    // One column type; empty when no source or no target table is selected.
    std::string ConvertType(const std::string& typeText) const;
    // Every entry column = type mapped (when source and target differ, case-sensitive), then the
    // target's row-size rule, which leaves keyColumns alone.
    TNameValueList ConvertTypes(const TNameValueList& fieldTypes, const std::set<std::string>& keyColumns = {}) const;

    const std::string& SourceDB() const { return m_sourceDB; }
    const std::string& TargetDB() const { return m_targetDB; }
    const std::string& SourceDBNorm() const { return m_sourceDBNorm; }
    const std::string& TargetDBNorm() const { return m_targetDBNorm; }

private:
    std::string MapToTarget(const std::string& typeText) const;

    std::map<std::string, TTypeTable, std::less<>> m_sourceTables;
    std::map<std::string, TTypeTable, std::less<>> m_targetTables;
    const TTypeTable* m_sourceTable = nullptr;   // non-owning, one of m_sourceTables
    const TTypeTable* m_targetTable = nullptr;   // non-owning, one of m_targetTables
    std::string m_sourceDB;
    std::string m_targetDB;
    std::string m_sourceDBNorm;
    std::string m_targetDBNorm;
};

// "postgres", "mysql", ...: DBTypeNameFromProvider lower-cased.
std::string NormalizedDBName(std::string_view name);

// The longest key MySQL and MariaDB (InnoDB) build, in bytes.
inline constexpr long long kMysqlMaxKeyBytes = 3072;

// The MySQL length rule for one type text: bare (n)varchar/char types get "(255)", a varchar
// length that is no integer and no MAX becomes 255, and a varchar longer than a row can hold in
// utf8mb4 (16383 characters) becomes the text type that holds as many 4-byte characters.
std::string ApplyMysqlLengthRule(const std::string& typeText);
// "text", "mediumtext" or "longtext": the smallest that holds this many utf8mb4 characters.
std::string MysqlTextTypeForChars(long long chars);

// MySQL refuses a table whose columns may need more than 65535 bytes in a row (utf8mb4: 4 bytes
// per character). When the estimate is above that, every varchar longer than 250 characters that
// is not in keyColumns becomes the text type that holds it. Type texts without a length are left
// as they are.
void AdjustMysqlRowSize(TNameValueList& fieldTypes, const std::set<std::string>& keyColumns = {});
// The bytes a column of this MySQL type may take in a row, as the server counts them for its limit.
long long MysqlRowBytes(const std::string& typeText);
// The bytes a column of this MySQL type takes in an index key (utf8mb4); nothing for text, blob
// and json columns, which only a prefix (or a hash) can index.
std::optional<long long> MysqlKeyBytes(const std::string& typeText);

}  // namespace corvantis
