// A destination table: schema, table, load type, update key, fields, and the writer that fills it.
#pragma once

#include "base/UStrUtils.h"
#include "engine/UTableStruct.h"
#include "options/UDestOptions.h"

#include <memory>
#include <string>

namespace corvantis {

class TDataWriter;

class TTableDestOptions : public TDestOptions {
public:
    TTableDestOptions();
    ~TTableDestOptions() override;

    void SaveToFile(const std::string& fileName, const std::string& section) override;
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsEqual(const TDataConvertModel& other) const override;
    std::string GetDescription() const override;
    // Re-reads the destination table's structure and carries the fields and load type into it.
    void Refresh() override;

    void PrepareWriter() override;
    bool TransfersData() const override { return m_table.LoadType != kStructOnly; }
    std::string GetDestCaption() const override;
    std::string GetItemShortName() const override { return Trim(m_table.DestTable); }
    void FillDefaultFields() override;
    bool IsDateField(const std::string& name) const override { return m_tableStruct.IsDateColumn(name); }

    const std::string& Schema() const { return m_schema.DestSchema; }
    void SetSchema(const std::string& schema);
    const std::string& TableName() const { return m_table.DestTable; }
    void SetTableName(const std::string& name) { m_table.DestTable = name; }
    const std::string& LoadType() const { return m_table.LoadType; }
    void SetLoadType(const std::string& loadType) { m_table.LoadType = loadType; }
    const std::string& UpdateKey() const { return m_table.UpdateKey; }
    void SetUpdateKey(const std::string& key) { m_table.UpdateKey = key; }
    const std::string& SqlFileName() const { return m_table.SaveToSqlFile; }
    void SetSqlFileName(const std::string& name) { m_table.SaveToSqlFile = name; }
    const std::string& SqlFileEncoding() const { return m_table.SqlToSqlEncoding; }
    void SetSqlFileEncoding(const std::string& encoding) { m_table.SqlToSqlEncoding = encoding; }
    // The two persisted parts, for the page that edits them.
    TDestSchemaOptions& SchemaOptions() { return m_schema; }
    TDestTableOptions& TableOptions() { return m_table; }
    TDBTableStruct& TableStruct() { return m_tableStruct; }
    const TDBTableStruct& TableStruct() const { return m_tableStruct; }

    // The "DestFields" value: name;dbtype;format;nullif entries joined by "|", a key field's with
    // ";-1" after them.
    std::string DestFieldsText() const;
    // Adds the fields of a "DestFields" value; a malformed entry raises the parse error.
    void ReadDestFields(const std::string& value);

private:
    TDestSchemaOptions m_schema;
    TDestTableOptions m_table;
    TDBTableStruct m_tableStruct;
    std::unique_ptr<TDataWriter> m_dbWriter;
    std::unique_ptr<TDataWriter> m_sqlWriter;
};

}  // namespace corvantis
