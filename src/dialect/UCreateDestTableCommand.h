// Creates a missing destination table without asking the user: from a source table's description
// or from a list of column types; the indexes follow in a separate step.
#pragma once

#include "base/URttiUtil.h"
#include "dialect/UTableCreator.h"
#include "dialect/UTableInfo.h"

#include <memory>
#include <string>

namespace corvantis {

class TDBDictionary;
class TSqlExecutor;

class TCreateDestTableCommand : public TObject {
public:
    // targetTypeName: "Mysql" or a provider name; executor: the target's SQL executor (not owned);
    // sourceDictionary: the dictionary that reads source tables (not owned).
    TCreateDestTableCommand(const std::string& targetTypeName, TSqlExecutor* executor,
                            const TDBDictionary* sourceDictionary);

    // Maps the source table and creates the destination table (without its indexes); answers its name.
    // A failure raises "Can not create the destination table <schema.table>:", CR LF, the
    // statement, CR LF and the server's message.
    std::string CreateFromSourceTable(const std::string& sourceDB, const std::string& sourceSchema,
                                      const std::string& destTable, const std::string& destSchema,
                                      const std::string& destDB, const std::string& sourceTable);
    // Runs the index statements built for the last table.
    void ExecuteIndexes();
    // fieldTypes: column = type, or a bare column name (the creator's default type). Names are
    // normalised; the table and its indexes are created; answers the table name.
    std::string CreateFromFields(const std::string& destSchema, const std::string& destTable,
                                 const TNameValueList& fieldTypes);

    TTableCreator& TableCreator() { return *m_tableCreator; }

private:
    TSqlExecutor* m_executor;                       // not owned
    const TDBDictionary* m_sourceDictionary;        // not owned
    std::unique_ptr<TTableCreator> m_tableCreator;
    std::string m_lastTable;   // schema.table of the last table created, for messages
};

}  // namespace corvantis
