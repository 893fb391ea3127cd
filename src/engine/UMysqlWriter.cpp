#include "engine/UMysqlWriter.h"

#include "base/UAppConfig.h"
#include "base/ULog.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "dialect/UDBHelper.h"
#include "engine/UTableStruct.h"

namespace corvantis {

// Binary LOBs go one row at a time; updates and upserts go one row at a time. Inserting and
// replacing go through the bulk loader when the server allows LOAD DATA LOCAL INFILE, and as
// multi-row inserts when it does not or when the item has an error limit (the loader's larger
// groups would be stopped later); [DBImport] MysqlWriteMode "loader" or "values_array" forces one.
void TMysqlWriter::ChooseWriteMode()
{
    const std::string mode = LowerCase(ImportMode());
    if (SqlCreator().HasBinaryLob() || (mode != "append" && mode != "replace")) {
        SetWriteMode(kWriteModeOneByOne);
        return;
    }
    const std::string configured = Trim(AppConfig().mysqlWriteMode);
    const bool forced = EqualsIgnoreCase(configured, kWriteModeLoader);
    if (!forced && (!configured.empty() || ErrorLimited() || !Connection() || !Connection()->LocalInfileAllowed())) {
        SetWriteMode(kWriteModeValuesArray);
        return;
    }
    // The loader undoes a load that warned by rolling it back, which a table without transactions
    // cannot do: such a table is loaded with multi-row inserts instead.
    const TTableStruct& table = *TableStruct();
    if (Connection() &&
        !SqlCreator().Helper().IsTransactionalTable(*Connection(), table.SchemaName, table.TableName)) {
        LogInfo("TMysqlWriter: " + SqlCreator().FullTableName() +
                " has no transactions; it is written with multi-row inserts instead of the loader.");
        SetWriteMode(kWriteModeValuesArray);
        return;
    }
    SetWriteMode(kWriteModeLoader);
}

CORVANTIS_REGISTER_CLASS(UMysqlWriter, TMysqlWriter);

}  // namespace corvantis
