/*
 * Builds a destination table through a table creator chosen by the target type name, either from a
 * source table mapped by TTableInfoMapper or from a plain list of column types. Each creation
 * lends the creator a table description only for the length of the call and clears it afterwards,
 * on success and on failure alike, so the creator never holds a pointer to a description that is
 * about to be destroyed. CreateFromSourceTable leaves the indexes to a later ExecuteIndexes call,
 * which relies on the statements the creator has already built and on the table name remembered
 * for messages. CreateFromFields builds and runs everything in one step. Every failure is raised
 * again as EConvertError naming the table.
 */
#include "dialect/UCreateDestTableCommand.h"

#include "base/UErrors.h"
#include "db/UUniSqlExecutor.h"
#include "dialect/UTableInfoMapper.h"

namespace corvantis {

namespace {

// The text stored in the flag entries (not null, primary key, auto increment) of a column that has
// no such property.
constexpr const char* kFalseWord = "false";

// A failed creation names the table, then the statement and the server's message.
[[noreturn]] void RaiseCreationError(const std::string& what, const std::string& table, const std::exception& error)
{
    // Example: what "the destination table " and table "dbo.T" give "Can not create the
    // destination table dbo.T:", then CR LF and the caught error's text.
    throw EConvertError("Can not create " + what + table + ":" + std::string(kCrLf) + error.what());
}

}  // namespace

// The creator class is found by a name built from targetTypeName and "TableCreator", and is
// checked against the TTableCreator base.
TCreateDestTableCommand::TCreateDestTableCommand(const std::string& targetTypeName, TSqlExecutor* executor,
                                                 const TDBDictionary* sourceDictionary)
    : m_executor(executor),
      m_sourceDictionary(sourceDictionary),
      m_tableCreator(TRttiUtil::CreateAs<TTableCreator>(QualifiedClassName(targetTypeName, "TableCreator"),
                                                        "TTableCreator"))
{
    // The creator runs its statements on the same executor the command was given.
    m_tableCreator->SetExecutor(m_executor);
}

std::string TCreateDestTableCommand::CreateFromSourceTable(const std::string& sourceDB, const std::string& sourceSchema,
                                                           const std::string& destTable, const std::string& destSchema,
                                                           const std::string& destDB, const std::string& sourceTable)
{
    // The mapper reads the source table through the source dictionary and answers a description
    // that is owned here, so it is freed when this method returns.
    TTableInfoMapper mapper(m_sourceDictionary);
    const std::unique_ptr<TTableInfo> tableInfo =
        mapper.Map(sourceDB, sourceSchema, destTable, destSchema, destDB, sourceTable);
    m_tableCreator->SetTableInfo(tableInfo.get());
    try {
        m_tableCreator->ExecuteCreateTable();
    } catch (const std::exception& error) {
        // The description is cleared before raising, because the unique_ptr frees it while the
        // exception unwinds.
        m_tableCreator->SetTableInfo(nullptr);
        RaiseCreationError("the destination table ", destSchema.empty() ? destTable : destSchema + "." + destTable,
                           error);
    }
    m_tableCreator->SetTableInfo(nullptr);   // the index statements are already built
    // Unlike the error message above, this uses the mapped table name. ExecuteIndexes reports
    // failures under this name, so it must run after this method.
    m_lastTable = destSchema.empty() ? tableInfo->TableName : destSchema + "." + tableInfo->TableName;
    return tableInfo->TableName;
}

void TCreateDestTableCommand::ExecuteIndexes()
{
    try {
        m_tableCreator->ExecuteIndexes();
    } catch (const std::exception& error) {
        RaiseCreationError("an index of the destination table ", m_lastTable, error);
    }
}

std::string TCreateDestTableCommand::CreateFromFields(const std::string& destSchema, const std::string& destTable,
                                                      const TNameValueList& fieldTypes)
{
    TTableInfo tableInfo;
    tableInfo.SchemaName = destSchema;
    // The table name and each column name pass through the creator's dialect rules, and the
    // table's entries are keyed by the normalised names.
    tableInfo.TableName = m_tableCreator->NormalizeTableName(destTable);
    for (const auto& [column, type] : fieldTypes) {
        const std::string name = m_tableCreator->NormalizeFieldName(column);
        tableInfo.FieldNames.push_back(name);
        tableInfo.FieldTypes.SetValue(name, type);
        // Every column starts nullable, outside any key, without auto increment and without an
        // index.
        tableInfo.FieldNotNull.SetValue(name, kFalseWord);
        tableInfo.PrimaryKeys.SetValue(name, kFalseWord);
        tableInfo.AutoIncrements.SetValue(name, kFalseWord);
        tableInfo.IndexKinds.SetValue(name, "no");
    }
    m_tableCreator->SetTableInfo(&tableInfo);
    try {
        // Builds the statements for this description and runs them, so the caller has no separate
        // index step here.
        m_tableCreator->BuildAndExecute();
    } catch (const std::exception& error) {
        m_tableCreator->SetTableInfo(nullptr);
        RaiseCreationError("the destination table ",
                           destSchema.empty() ? tableInfo.TableName : destSchema + "." + tableInfo.TableName, error);
    }
    m_tableCreator->SetTableInfo(nullptr);
    return tableInfo.TableName;
}

}  // namespace corvantis
