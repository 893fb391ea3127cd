// Where rows go: the destination fields with their formats and NULLIF texts, and the option parts.
#pragma once

#include "dialect/UTableInfo.h"
#include "engine/UDataWriter.h"
#include "options/UDataConvertModel.h"

#include <memory>
#include <string>
#include <vector>

namespace corvantis {

// One destination field as the pages and map strings add it.
struct TDestField {
    std::string name;
    std::string format;     // date or number format; "auto detect" asks for detection
    std::string nullIf;     // the source text written as NULL
    bool key = false;
};

inline constexpr const char* kStructOnly = "Struct Only";

class TDestOptions : public TDataConvertModel {
public:
    std::vector<std::string> FieldNames;
    TNameValueList FieldFormats;
    TNameValueList FieldNullIfs;
    std::vector<std::string> KeyFields;
    bool MultiItem = false;
    bool FirstItem = false;
    bool LastItem = false;

    bool IsEqual(const TDataConvertModel& other) const override;

    virtual void PrepareWriter() = 0;
    virtual bool TransfersData() const { return true; }
    virtual std::string GetDestCaption() const = 0;
    virtual std::string GetItemShortName() const = 0;
    virtual void FillDefaultFields() = 0;
    // Whether the destination field is a date or time field (formats are kept only for those).
    virtual bool IsDateField(const std::string& name) const = 0;

    void ClearFields();
    void AddFieldWithDateCheck(const TDestField& field);
    void AddField(const TDestField& field);
    std::string FieldName(int index) const;
    std::string FieldFormat(int index) const;
    std::string FieldNullIf(int index) const;
    bool FieldIsKey(int index) const;
    int FieldCount() const { return static_cast<int>(FieldNames.size()); }
    // Refresh, then PrepareWriter.
    void PrepareConvert();
    // The writer chosen by PrepareWriter; raises when none was prepared.
    TDataWriter& DataWriter();

protected:
    void SetDataWriter(TDataWriter* writer) { m_dataWriter = writer; }   // non-owning: subclasses own writers

private:
    TDataWriter* m_dataWriter = nullptr;
};

class TDestSchemaOptions : public TDataConvertModel {
public:
    TDestSchemaOptions();   // the target dictionary's default schema when a target logon exists
    std::string DestSchema;

    void SaveToFile(const std::string& fileName, const std::string& section) override;
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsEqual(const TDataConvertModel& other) const override;
};

class TDestTableOptions : public TDataConvertModel {
public:
    std::string SchemaCopy;   // not persisted
    std::string DestTable;
    std::string LoadType;     // "Append", "Replace", "Update", "Upsert" or "Struct Only"
    std::string UpdateKey;
    std::string SaveToSqlFile;
    std::string SqlToSqlEncoding;

    void SaveToFile(const std::string& fileName, const std::string& section) override;
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsEqual(const TDataConvertModel& other) const override;
};

// The load type of a whole schema ("Replace", "Append", "Struct Only"), stored as text.
class TDestBatchDBOptions : public TDataConvertModel {
public:
    std::string LoadType;

    void SaveToFile(const std::string& fileName, const std::string& section) override;
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsEqual(const TDataConvertModel& other) const override;
};

// Stored number of a one-table load type, and back (-1 / "" for texts and numbers it does not know).
int LoadTypeNumber(const std::string& loadType);
std::string LoadTypeFromNumber(long long number);

}  // namespace corvantis
