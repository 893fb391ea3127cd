// One side of a conversion item as the engine needs it: columns, their types, date formats and NULLIF texts.
#pragma once

#include "db/UFieldTypes.h"
#include "dialect/UTableInfo.h"
#include "engine/USampleRows.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace corvantis {

class TDateFormatParser;
class TDBObjectFactory;

// Date formats are compared in lower case; "auto detect" asks for detection from the sample.
inline constexpr const char* kAutoDetectLower = "auto detect";
inline constexpr const char* kDefaultImportMode = "Replace";
// The NULLIF text every field map starts with.
inline constexpr const char* kDefaultNullIf = "NULL";

class TTableStruct {
public:
    TTableStruct();
    virtual ~TTableStruct();
    TTableStruct(const TTableStruct&) = delete;
    TTableStruct& operator=(const TTableStruct&) = delete;

    TNameValueList DateFormats;                  // destination column = display form or "auto detect"
    TNameValueList NullIfs;                      // destination column = the source text that means NULL
    std::vector<std::string> NumericColumns;     // file targets
    std::vector<std::string> ColumnNames;        // every column of the table, in table order
    TNameValueList ColumnDBTypes;                // column = the database's type text
    std::map<std::string, TFieldType> FieldTypes;   // column = data-access field type
    std::vector<std::string> SelectedColumnNames;   // the columns written, in writing order
    // For each selected column, the index of the source column that feeds it (from the field map);
    // empty: selected column i is fed by source column i.
    std::vector<int> SourceIndexes;
    std::string SchemaName;
    std::string TableName;
    std::string ImportMode = kDefaultImportMode;
    std::string KeyField;
    // Where a destination's values come from: the database type of the source ("" when the values
    // are text of unknown origin) and the field type of every source column, in source order.
    // Values of a database source travel as their columns give them: NULL by its flag, dates and
    // times as ISO text.
    std::string SourceDBType;
    std::vector<TFieldType> SourceFieldTypes;

    void Clear();
    const std::string& DBType() const { return m_dbType; }
    // A new date parser for the type when it changes; a plain one for an empty name.
    void SetDBType(const std::string& name);
    TDateFormatParser& DateParser() const { return *m_dateParser; }
    void SetSelectedColumns(std::vector<std::string> names) { SelectedColumnNames = std::move(names); }

    TFieldType FieldTypeOf(const std::string& column) const;   // ftUnknown when not known
    TNameValueList FieldTypeNames() const;                     // selected column = "ftString", ...
    bool IsDateColumn(const std::string& column) const;
    bool NeedsSampleDetection() const;
    // The field type of the source column that feeds selected column `selected` (ftUnknown when
    // the source is not known).
    TFieldType SourceFieldTypeOf(std::size_t selected) const;
    // Takes SourceDBType and SourceFieldTypes from the source's structure.
    void SetSource(const TTableStruct& source);

    void ReadSourceSample(const TSampleRows& rows);
    void ReadSourceSampleForToFile(const TSampleRows& rows);
    void ReadSourceSampleForFieldTypes(const TSampleRows& rows);

private:
    // Index of the sample column that feeds selected column `selected`, checked against the sample.
    int SampleIndex(const std::string& caller, const std::string& column, const TSampleRows& rows) const;
    std::string FileDateLayout(const TSampleRows& rows, int index) const;   // "" when none usable

    std::string m_dbType;
    std::unique_ptr<TDateFormatParser> m_dateParser;
};

// A table structure filled from the database of its side.
class TDBTableStruct : public TTableStruct {
public:
    // Non-owning; sets the database type from the factory.
    void SetFactory(TDBObjectFactory* factory);
    TDBObjectFactory* Factory() const { return m_factory; }

    void FillStruct();
    void FetchFieldNamesAndTypes(const std::string& statement);

private:
    TDBObjectFactory* m_factory = nullptr;
};

}  // namespace corvantis
