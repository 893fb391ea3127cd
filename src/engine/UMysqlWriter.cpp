#include "engine/UMysqlWriter.h"

#include "base/UAppConfig.h"
#include "base/ULog.h"
#include "base/UStrUtils.h"
#include "dialect/UDBHelper.h"
#include "engine/UTableStruct.h"

namespace corvantis {

// Binary LOBs go one row at a time; inserting and replacing go as multi-row inserts (or through
// the bulk loader when config.ini asks for it); updates and upserts go one row at a time.
void TMysqlWriter::ChooseWriteMode()
{
    const std::string mode = LowerCase(ImportMode());
    if (SqlCreator().HasBinaryLob() || (mode != "append" && mode != "replace")) {
        SetWriteMode(kWriteModeOneByOne);
        return;
    }
    if (!EqualsIgnoreCase(AppConfig().mysqlWriteMode, kWriteModeLoader)) {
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
