// Turns the description of a source table into the description of the destination table:
// renamed, with target column types, defaults the target accepts, and indexes and keys cleaned up.
#pragma once

#include "base/URttiUtil.h"
#include "dialect/UDBFieldTypeMap.h"
#include "dialect/UTableInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace corvantis {

class TDBDictionary;

// The default a column gets from the target's own clock ("now()", "CURRENT_TIMESTAMP", ...).
inline constexpr const char* kCurrentTimestampDefault = "CURRENT_TIMESTAMP";
bool IsCurrentTimeDefault(const std::string& value);

class TTableInfoMapper : public TObject {
public:
    // Map needs a source dictionary (SetSourceDictionary); the mapping steps work without one.
    TTableInfoMapper();
    // The dictionary that reads source tables (not owned).
    explicit TTableInfoMapper(const TDBDictionary* sourceDictionary);

    void SetSourceDictionary(const TDBDictionary* dictionary) { m_sourceDictionary = dictionary; }

    // Reads sourceSchema.sourceTable and answers the destination table's description (caller owns).
    std::unique_ptr<TTableInfo> Map(const std::string& sourceDB, const std::string& sourceSchema,
                                    const std::string& destTable, const std::string& destSchema,
                                    const std::string& destDB, const std::string& sourceTable);

    // Everything after reading: defaults, types, key flags, indexes. The description is changed in place.
    void MapTableInfo(TTableInfo& tableInfo, const std::string& sourceDB, const std::string& destDB);

    static std::string SimplifyDefaultValue(const std::string& value);

private:
    // What the PostgreSQL description leaves out: lengths of character(n), bit(n) and bit varying(n)
    // columns, sequence-backed and generated columns, and the partial and expression indexes, which
    // are left out of the destination (a partial unique index made whole would refuse rows the
    // source holds).
    void ReadPostgresSourceDetails(const std::string& schema, const std::string& table, TTableInfo& tableInfo) const;
    // Marks the one sequence-backed column that MySQL can number (the whole primary key, alone).
    static void ChooseAutoIncrement(const std::vector<std::string>& sequenceColumns, const std::string& table,
                                    TTableInfo& tableInfo);
    bool DatabasesDiffer() const { return m_sourceDB != m_destDB; }
    void ConvertDefaultValuesBySourceDBType(TTableInfo& tableInfo) const;
    void ConvertTypesOf(TTableInfo& tableInfo);
    void ConvertDefaultValuesByDestDBType(TTableInfo& tableInfo) const;
    void CleanUpIndexesAndKeys(TTableInfo& tableInfo) const;
    void KeepPrimaryKeyWhole(TTableInfo& tableInfo) const;

    const TDBDictionary* m_sourceDictionary = nullptr;   // not owned
    std::string m_sourceDB;
    std::string m_destDB;
    std::string m_sourceDBNorm;
    std::string m_destDBNorm;
    TDBFieldTypeMap m_fieldTypeMap;
};

// A note on how a destination table differs from its source (a key kept another way, a default
// left out, ...): logged, and written to the log of a command-line run, where the user reads it.
inline constexpr const char* kRunLogName = "cmdline";
void LogTableNote(const std::string& text);

// The strict text-to-boolean conversion: -1/0/1 and true/false in any letter case; anything else
// raises EConvertError "'<text>' is not a valid boolean value".
bool StrictTextToBool(const std::string& text);

}  // namespace corvantis
