// The views of the destination pages: schema, table with load type and update key, import type.
#pragma once

#include "wizard/UDataConvertView.h"

#include <functional>
#include <string>

namespace corvantis {

class TDBDictionary;
class TDestBatchDBUIPackage;
class TDestSchemaUIPackage;
class TDestTableUIPackage;
class TSourceOptions;

// The target side's dictionary; raises when no target logon exists.
TDBDictionary& TargetDictionary();

// "Create New Table" of the destination page: creates a table in the schema from the source (the
// create-table dialog does, modal to the page) and hands done its name once the dialog has closed,
// "" when the user gave up. The table-creation code installs it; without one the button says that
// creating tables is not available.
using TNewDestTableDone = std::function<void(const std::string& table)>;
using TNewDestTableHook =
    std::function<void(QWidget* page, const std::string& schema, TSourceOptions* source, TNewDestTableDone done)>;
void SetNewDestTableHook(TNewDestTableHook hook);

class TDestSchemaView : public TDataConvertView {
public:
    explicit TDestSchemaView(TDestSchemaUIPackage& package);
    // An unknown non-empty name selects the first schema instead (no message).
    void SelectSchema(const std::string& name);
    std::string Schema() const;

private:
    void FillGrid();
    TDestSchemaUIPackage& m_package;
};

class TDestTableView : public TDataConvertView {
public:
    explicit TDestTableView(TDestTableUIPackage& package);
    void SetSchema(const std::string& schema);   // refills when it differs, keeping the table
    const std::string& Schema() const { return m_schema; }
    // Selects the table (none when absent) and refills the update keys.
    void SelectTable(const std::string& name);
    void SetLoadType(const std::string& loadType);
    void SetUpdateKey(const std::string& key);
    void RefreshTables();
    std::string Table() const;
    std::string LoadType() const;
    std::string UpdateKey() const;
    void SetSourceOptions(TSourceOptions* source) { m_source = source; }
    bool Validate() override;

private:
    void FillTables();
    void FillUpdateKeys();
    void UpdateVisibility();
    void NewTable();

    TDestTableUIPackage& m_package;
    std::string m_schema;
    TSourceOptions* m_source = nullptr;   // not owned
};

class TDestBatchDBView : public TDataConvertView {
public:
    explicit TDestBatchDBView(TDestBatchDBUIPackage& package);
    std::string LoadType() const;
    void SetLoadType(const std::string& loadType);

private:
    TDestBatchDBUIPackage& m_package;
};

}  // namespace corvantis
