// What a conversion reads: one table or one query, its selected columns, the reader and a sample.
#pragma once

#include "engine/UDataReader.h"
#include "engine/USampleRows.h"
#include "engine/UTableStruct.h"
#include "options/UConvertTypeOptions.h"
#include "options/UDataConvertModel.h"

#include <memory>
#include <string>
#include <vector>

namespace corvantis {

class TDBObjectFactory;
class TUniDBReader;

inline constexpr int kSampleRowCount = 10;

class TSourceOptions : public TDataConvertModel {
public:
    ~TSourceOptions() override;

    std::string SetType = std::string(kSetType1To1);
    std::string ItemName;
    std::string DestItemName;
    bool MapColumns = false;
    std::vector<int> SelectedColumns;               // 0-based positions in OriginColumnNames, output order
    std::vector<std::string> SelectedColumnNames;   // parallel to SelectedColumns
    std::vector<std::string> OriginColumnNames;     // every column, reader order (Refresh fills it)
    TSampleRows SampleRows;

    void SaveToFile(const std::string& fileName, const std::string& section) override;
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsEqual(const TDataConvertModel& other) const override;
    // Reads the columns and up to ten sample rows of the source.
    void Refresh() override;

    // Before the engine reads: refresh, validate, select all when nothing is selected, fill the
    // structure and configure the reader.
    void PrepareConvert();
    // The reader to pull rows from after PrepareConvert (wrapped when only some columns are read).
    virtual TDataReader& GetDataReader();
    virtual void PrepareReader() = 0;
    virtual void PrepareSampleReader() { PrepareReader(); }
    virtual void FillTableStruct();
    virtual void ValidateSelection();
    virtual bool SupportsColumnNames() const { return true; }
    virtual void BeforePrepare() {}
    virtual void RefreshTableStruct() { FillTableStruct(); }
    virtual std::string GetSourceCaption() const = 0;
    virtual std::string GetItemShortName() const = 0;
    virtual void SetItemName(const std::string& name) = 0;

    int IndexOfColumn(const std::string& name) const;   // case-insensitive, -1 when absent
    int SelectedColumnCount() const { return static_cast<int>(SelectedColumns.size()); }
    int OriginColumnCount() const { return static_cast<int>(OriginColumnNames.size()); }
    void SelectAll();
    void ClearSelection();
    void AddColumn(int position, const std::string& name);
    bool IsSelected(int position) const;

    TTableStruct& TableStruct() { return *m_tableStruct; }
    const TTableStruct& TableStruct() const { return *m_tableStruct; }
    TDataReader& Reader() { return *m_reader; }
    // "name=ftType" lines of the structure's selected columns.
    std::string FieldTypeListText() const;

protected:
    TSourceOptions(std::unique_ptr<TTableStruct> tableStruct, std::unique_ptr<TDataReader> reader);
    bool AllColumnsSelected() const;

private:
    std::unique_ptr<TTableStruct> m_tableStruct;
    std::unique_ptr<TDataReader> m_reader;
    TPartColumnDataReaderAdapter m_columnAdapter;
};

// The schema a source table lives in, and whether views are listed with its tables.
class TSourceSchemaOptions : public TDataConvertModel {
public:
    TSourceSchemaOptions();   // schema: the source tree's current schema, else the default schema
    std::string SourceSchema;
    bool ShowViews = false;
    std::vector<std::string> TableList;   // not persisted

    void SaveToFile(const std::string& fileName, const std::string& section) override;
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsEqual(const TDataConvertModel& other) const override;
    // The dictionary's tables of the schema, then its views when ShowViews (needs a connection).
    void RefreshTableList();
};

class TSourceTableOptions : public TDataConvertModel {
public:
    std::string SourceTable;
    std::string SchemaCopy;        // not persisted
    bool ShowViewsCopy = false;    // not persisted

    void SaveToFile(const std::string& fileName, const std::string& section) override;
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsEqual(const TDataConvertModel& other) const override;
};

class TSourceQueryOptions : public TDataConvertModel {
public:
    std::string Sql;

    void SaveToFile(const std::string& fileName, const std::string& section) override;
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsEqual(const TDataConvertModel& other) const override;
};

// The source side's connection objects: the published source factory.
TDBObjectFactory& SourceFactoryForOptions();
// A database reader on the source connection with the configured rows per fetch.
std::unique_ptr<TUniDBReader> NewSourceReader();

}  // namespace corvantis
