// Builds and runs the statements that create one table (create table, then one statement per
// index) and cleans and checks table, column and index names for one database type.
#pragma once

#include "base/URttiUtil.h"
#include "dialect/UDBHelper.h"
#include "dialect/UTableInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace corvantis {

class TSqlExecutor;
class TUniConnection;

// The column being written.
class TFieldInfo : public TObject {
public:
    std::string Name;
    std::string FieldType;
    bool NotNull = false;
    bool IsPrimaryKey = false;
    bool IsAutoIncrement = false;
    bool IsUniqueKeyPart = false;   // a column of a unique index
    std::string DefaultValue;
};

// One column of an index as it is written: its name in the new table and its type text.
struct TIndexColumn {
    std::string name;
    std::string type;
};

// Created by name ("UMysqlTableCreator.TMysqlTableCreator", base "TTableCreator"). Each generated
// statement runs on its own through the connection; a failing one raises its text, CR LF and the
// server's message, and nothing after it runs.
class TTableCreator : public TObject {
public:
    ~TTableCreator() override;
    TTableCreator(const TTableCreator&) = delete;
    TTableCreator& operator=(const TTableCreator&) = delete;

    virtual std::string ClassName() const { return "TTableCreator"; }

    void SetTableInfo(TTableInfo* tableInfo) { m_tableInfo = tableInfo; }   // not owned
    // The target database's SQL executor (not owned). A data-access executor's connection runs each
    // statement directly; any other executor gets one statement per call.
    void SetExecutor(TSqlExecutor* executor);
    // Runs the statements on this connection (not owned), one call per statement.
    void SetConnection(TUniConnection* connection) { m_connection = connection; }

    void Build();
    bool BuildAndExecute();
    bool ExecuteCreateTable();
    void ExecuteIndexes();
    std::string GetSqlText() const;

    std::string NormalizeTableName(const std::string& name) const;
    std::string NormalizeFieldName(const std::string& name) const;
    std::string ValidateTableName(const std::string& name) const;
    std::string ValidateFieldName(const std::string& name) const;
    std::string ValidateIndexName(const std::string& name) const;

    const std::string& CreateTableSql() const { return m_createTableSql; }
    const std::vector<std::string>& IndexSqls() const { return m_indexSqls; }
    const std::vector<std::string>& FieldNameList() const { return m_fieldNameList; }
    const std::string& DefaultFieldType() const { return m_defaultFieldType; }
    const std::vector<std::string>& DataTypes() const { return m_dataTypes; }
    const std::vector<std::string>& NoKeyTypes() const { return m_noKeyTypes; }
    const TDBHelper& Helper() const { return *m_helper; }
    const TFieldInfo& FieldInfo() const { return m_fieldInfo; }

    virtual void BeforeExecute() {}
    virtual void AfterExecute() {}
    virtual std::string GetTableName() const;
    virtual std::string GetFieldTypeText(const std::string& type) const { return type; }
    // Written after the type of the column in FieldInfo (a collation, say); empty by default.
    virtual std::string GetCollateClause() const { return {}; }
    virtual std::string GetDefaultClause() const = 0;
    virtual std::string GetAutoIncrementClause() const = 0;
    virtual std::string GetTableOptions() const { return {}; }
    virtual bool KeepIndexNames() const { return true; }
    virtual int MaxTableNameLength() const { return 255; }
    virtual int MaxFieldNameLength() const { return 255; }
    virtual std::string NormalizeCase(const std::string& name) const { return name; }
    virtual bool ShowsAutoIncrement() const { return false; }
    virtual bool ShowsDefaultValue() const { return true; }
    virtual bool ShowsNotNull() const { return true; }
    virtual bool ShowsIndexes() const { return true; }

protected:
    TTableCreator();
    // Runs the construction steps that need the subclass's answers; every subclass constructor calls it.
    void Initialize();

    virtual std::unique_ptr<TDBHelper> CreateHelper() const = 0;
    virtual void FillDataTypes() = 0;
    virtual void FillNoKeyTypes() = 0;
    // One column of an index statement; the type is the column's type text.
    virtual std::string IndexColumnText(const std::string& quotedName, const std::string& type) const;
    // The statement that creates one index; empty when the index is left out (the creator logs why).
    virtual std::string IndexSql(const std::string& name, bool unique, const std::vector<TIndexColumn>& columns) const;
    // The connection the statements run on (not owned; nullptr before SetExecutor/SetConnection).
    TUniConnection* Connection() const { return m_connection; }

    // The default written as a literal: NULL, numbers and booleans of a matching column type and
    // bit literals as they are, everything else as an escaped string literal.
    std::string DefaultLiteral(const std::string& value, const std::string& lowerType) const;
    void ExecuteStatement(const std::string& sql) const;

    std::vector<std::string> m_dataTypes;
    std::vector<std::string> m_noKeyTypes;
    std::string m_defaultFieldType = "varchar(255)";

    // The table being built; raises when there is none.
    const TTableInfo& BoundTableInfo() const;

private:
    void PrepareNotNull();
    void BuildFieldNameList();
    void BuildCreateTableSql();
    void BuildIndexSqls();
    std::string NormalizeName(const std::string& name, int maxLength) const;
    std::string ValidateName(const std::string& name, const std::string& label, int maxLength) const;

    std::string m_createTableSql;
    std::vector<std::string> m_indexSqls;
    std::vector<std::string> m_quoteChars;
    std::vector<std::string> m_removedChars;
    std::vector<std::string> m_replacedChars;
    std::vector<std::string> m_wideReplacedChars;
    TTableInfo* m_tableInfo = nullptr;       // not owned
    TFieldInfo m_fieldInfo;
    TSqlExecutor* m_executor = nullptr;      // not owned
    TUniConnection* m_connection = nullptr;  // not owned
    std::unique_ptr<TDBHelper> m_helper;
    std::vector<std::string> m_fieldNameList;
};

// Characters of a UTF-8 text, and the text cut after maxChars characters (never inside one).
std::size_t Utf8Length(const std::string& text);
std::string Utf8Left(const std::string& text, std::size_t maxChars);

}  // namespace corvantis
