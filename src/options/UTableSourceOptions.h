// A table source: schema, table and the selected columns, read through the source connection.
#pragma once

#include "options/USourceOptions.h"

#include <memory>
#include <string>

namespace corvantis {

class TDBHelper;

// Keeps the source's state in two option parts, m_schema and m_table; the schema, table and view
// accessors below read their SourceSchema, SourceTable and ShowViews fields directly.
class TTableSourceOptions : public TSourceOptions {
public:
    TTableSourceOptions();
    // Declared here and defined out of line, so the unique_ptr to the forward-declared TDBHelper
    // is destroyed where that type is complete.
    ~TTableSourceOptions() override;

    void SaveToFile(const std::string& fileName, const std::string& section) override;
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsEqual(const TDataConvertModel& other) const override;
    std::string GetDescription() const override;

    void PrepareReader() override;
    void PrepareSampleReader() override;
    TDataReader& GetDataReader() override { return Reader(); }   // the statement already selects
    void FillTableStruct() override;
    std::string GetSourceCaption() const override;
    std::string GetItemShortName() const override;
    void SetItemName(const std::string& name) override;

    const std::string& Schema() const { return m_schema.SourceSchema; }
    void SetSchema(const std::string& schema);
    const std::string& TableName() const { return m_table.SourceTable; }
    bool ShowViews() const { return m_schema.ShowViews; }
    void SetShowViews(bool value);
    // Both accessors hand out writable references, so callers change the parts in place instead of
    // through the setters.
    TSourceSchemaOptions& SchemaOptions() { return m_schema; }
    TSourceTableOptions& TableOptions() { return m_table; }
    std::string DBTypeName() const;
    // "schema"."table" quoted by the source dialect ("table" alone without a schema).
    std::string QualifiedTableName() const;

private:
    void ConfigureReader(const std::string& statement);
    const TDBHelper& Helper() const;

    TSourceSchemaOptions m_schema;
    TSourceTableOptions m_table;
    // Mutable, so const members such as Helper() may set or replace it.
    mutable std::unique_ptr<TDBHelper> m_helper;
};

}  // namespace corvantis
