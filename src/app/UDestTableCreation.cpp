/*
 * Builds one missing destination table for a many-tables conversion and hands that builder to the
 * item map as its creation hook. The source options and destination set options are cast to their
 * table and schema kinds. The source factory supplies the dictionary and provider, the target
 * factory supplies the provider and SQL executor. The table is created from the source table under
 * the cleaned name and schema, then its indexes are executed.
 */
#include "app/UDestTableCreation.h"

#include "base/ULog.h"
#include "db/UUniConnection.h"
#include "db/UUniSqlExecutor.h"
#include "dialect/UCreateDestTableCommand.h"
#include "logon/UDBObjectFactory.h"
#include "options/UDestSetOptions.h"
#include "options/UItemMapOptions.h"
#include "options/UProcessObjects.h"
#include "options/USourceSetOptions.h"
#include "options/UTableSourceOptions.h"

namespace corvantis {

namespace {

std::string CreateDestTable(TSourceSetOptions& sourceSet, TDestSetOptions& destSet, const std::string& name)
{
    // Reference dynamic_casts throw std::bad_cast when the options are not table source options or
    // the set is not a schema-contain item set.
    auto& source = dynamic_cast<TTableSourceOptions&>(sourceSet.SourceOptions());
    auto& contain = dynamic_cast<TSchemaContainOptions&>(dynamic_cast<TNItemDestSetOptions&>(destSet).Contain());
    TDBObjectFactory& sourceFactory = SourceDBObjectFactory();
    TDBObjectFactory& targetFactory = TargetDBObjectFactory();
    TCreateDestTableCommand command(targetFactory.GetConnection().ProviderName(), &targetFactory.GetSqlExecutor(),
                                    sourceFactory.GetDictionary());
    // The returned name, not the one passed in, is what gets logged and returned, since the
    // command may change it.
    const std::string created = command.CreateFromSourceTable(
        sourceFactory.GetConnection().ProviderName(), source.Schema(), contain.CleanName(name),
        contain.Schema.DestSchema, targetFactory.GetConnection().ProviderName(), source.TableName());
    // Indexes come after the table exists, as a second step of the same command.
    command.ExecuteIndexes();
    LogInfo("Created destination table " + created + " for " + source.TableName());
    return created;
}

}  // namespace

void InstallDestTableCreation() { SetDestTableCreatorHook(CreateDestTable); }

}  // namespace corvantis
