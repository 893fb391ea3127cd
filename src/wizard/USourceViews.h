// The views of the source pages: schema and table choice, query text, sample grid and table list.
#pragma once

#include "engine/USampleRows.h"
#include "wizard/UDataConvertView.h"

#include <string>
#include <vector>

class QTableWidget;

namespace corvantis {

class TDBDictionary;
class TSourceItemsUIPackage;
class TSourceOptions;
class TSourceQueryUIPackage;
class TSourceSchemaUIPackage;
class TSourceTableUIPackage;

// The source side's dictionary; raises when no source logon exists.
TDBDictionary& SourceDictionary();
// The dictionary's current schema (chosen in the main window), else its default schema.
std::string CurrentOrDefaultSchema(QWidget* page, TDBDictionary& dictionary);

class TSourceSchemaView : public TDataConvertView {
public:
    explicit TSourceSchemaView(TSourceSchemaUIPackage& package);
    // Selects the schema; a name not in the list leaves none selected and says so.
    void SelectSchema(const std::string& name);
    std::string Schema() const;
    bool ShowViews() const;
    void SetShowViews(bool value);
    bool Validate() override;

private:
    TSourceSchemaUIPackage& m_package;
};

class TSourceTableView : public TDataConvertView {
public:
    explicit TSourceTableView(TSourceTableUIPackage& package);
    // Refills the list (tables, then views when shown) and selects the remembered text again.
    void Fill();
    void SetSchema(const std::string& schema);      // refills when it differs
    void SetShowViews(bool value);                  // refills when it differs
    // Selects the table; an absent name leaves none selected and says so (unless quiet).
    void SelectTable(const std::string& name, bool quiet = false);
    std::string Table() const;
    bool ShowViews() const { return m_showViews; }
    bool Validate() override;

private:
    TSourceTableUIPackage& m_package;
    std::string m_schema;
    bool m_showViews = false;
};

class TSourceQueryView : public TDataConvertView {
public:
    explicit TSourceQueryView(TSourceQueryUIPackage& package);
    std::string Sql() const;
    void SetSql(const std::string& sql);
    bool Validate() override;

private:
    TSourceQueryUIPackage& m_package;
};

// Fills a grid with the source's columns and sample rows: row 0 the names, column 0 the row numbers.
class TSourceDataGridMapper {
public:
    TSourceDataGridMapper(QTableWidget* grid, TSourceOptions& options) : m_grid(grid), m_options(options) {}
    void Fill();

private:
    QTableWidget* m_grid;   // not owned; may be null
    TSourceOptions& m_options;
};

class TSourceItemsView : public TDataConvertView {
public:
    explicit TSourceItemsView(TSourceItemsUIPackage& package);
    // One checked row per name.
    void Fill(const std::vector<std::string>& names);
    void SetAllChecked(bool checked);
    // Checks exactly the rows named in selected.
    void Check(const std::vector<std::string>& selected);
    std::vector<std::string> CheckedItems() const;
    bool Validate() override;

private:
    TSourceItemsUIPackage& m_package;
};

}  // namespace corvantis
