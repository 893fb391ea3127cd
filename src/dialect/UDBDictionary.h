// Database dictionary: answers every question about the structure of a connected database.
#pragma once

#include "base/URttiUtil.h"
#include "dialect/UDBHelper.h"
#include "dialect/UTableInfo.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace corvantis {

class TUniConnection;
class TUniQuery;

// The generic dictionary asks the data-access layer's metadata questions; the per-database
// dictionaries replace the column and index questions with catalogue queries. A dictionary is
// created unbound and must get its connection through SetConnection before use; it never opens
// or closes that connection. The lists and table descriptions it returns belong to the caller.
class TDBDictionary : public TObject {
public:
    TDBDictionary();
    ~TDBDictionary() override;
    TDBDictionary(const TDBDictionary&) = delete;
    TDBDictionary& operator=(const TDBDictionary&) = delete;

    virtual std::string ClassName() const { return "TDBDictionary"; }

    // Fills IndexKinds and IndexColumns of tableInfo from the metadata (primary keys not marked).
    virtual void GetIndexes(const std::string& schema, const std::string& table, TTableInfo& tableInfo) const;
    virtual void ReadMoreTableInfo(const std::string& schema, const std::string& table, TTableInfo& tableInfo) const;
    virtual std::string NormalizeName(const std::string& name) const;
    virtual std::string GetConnectionText() const = 0;
    virtual std::vector<std::string> GetSchemaNames() const = 0;
    virtual std::string GetDefaultSchema() const = 0;
    virtual std::vector<std::string> GetTableNames(const std::string& schema) const = 0;
    virtual std::vector<std::string> GetViewNames(const std::string& schema) const = 0;
    // column name = type text
    virtual TNameValueList GetFieldTypes(const std::string& schema, const std::string& table) const;
    virtual std::unique_ptr<TTableInfo> GetTableInfo(const std::string& schema, const std::string& table) const;
    // The columns of the one-column unique indexes, in index order.
    virtual std::vector<std::string> GetUniqueKeyColumns(const std::string& schema, const std::string& table) const;
    virtual std::string GetDropTableSql(const std::string& schema, const std::string& table) const;

    // Keeps the connection (not owned) and creates the dialect helper for its provider.
    void SetConnection(TUniConnection* connection);
    TUniConnection* Connection() const { return m_connection; }
    // Raises when the dictionary is not bound to a connection yet.
    const TDBHelper& Helper() const;

    const std::string& CurrentSchema() const { return m_currentSchema; }
    void SetCurrentSchema(const std::string& schema) { m_currentSchema = schema; }

    std::string FullTableName(const std::string& schema, const std::string& table) const;
    std::string GetSelectAllSql(const std::string& schema, const std::string& table) const;
    std::string GetCountSql(const std::string& schema, const std::string& table) const;
    // The result column names of the table; errors leave the list empty or partial.
    std::vector<std::string> GetFieldNames(const std::string& schema, const std::string& table) const;
    std::string GetProviderName() const;
    bool IsServerDatabase() const;
    std::string GetDatabaseName() const;
    bool CanUseRecordCount(const std::string& sqlText) const;

protected:
    using TQueryParams = std::vector<std::pair<std::string, std::string>>;
    using TRowReader = std::function<void(const TUniQuery& query)>;

    // The bound connection; raises when there is none.
    TUniConnection& BoundConnection() const;
    // Runs a catalogue query whose names travel as bound parameters (":name" = value) and
    // hands every row to readRow.
    void ForEachRow(const std::string& sql, const TQueryParams& params, const TRowReader& readRow) const;
    // Type texts: "numeric(10,2)" and "varchar(50)"; missing numbers stay empty ("numeric(,)").
    static std::string ScaledTypeText(const std::string& type, const std::string& precision, const std::string& scale);
    static std::string SizedTypeText(const std::string& type, const std::string& length);
    // Columns through the metadata question "Columns" into tableInfo (names, types, not-null,
    // defaults, and one "No" entry per column in IndexKinds).
    void ReadMetaDataColumns(const std::string& schema, const std::string& table, TTableInfo& tableInfo) const;

private:
    TUniConnection* m_connection = nullptr;   // not owned
    std::string m_currentSchema;
    std::unique_ptr<TDBHelper> m_helper;
};

// The dictionary over the data-access layer's connection: connection text and table lists.
class TUniDBDictionary : public TDBDictionary {
public:
    std::string ClassName() const override { return "TUniDBDictionary"; }

    std::string GetConnectionText() const override;
    std::vector<std::string> GetTableNames(const std::string& schema) const override;
    std::vector<std::string> GetViewNames(const std::string& schema) const override;

    // The metadata question "Tables" for one table type ("TABLE", "VIEW", "BASE TABLE").
    std::vector<std::string> GetTableList(const std::string& schema, const std::string& tableType) const;
};

}  // namespace corvantis
