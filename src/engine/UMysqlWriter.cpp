#include "engine/UMysqlWriter.h"

#include "base/UAppConfig.h"
#include "base/UStrUtils.h"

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
    SetWriteMode(EqualsIgnoreCase(AppConfig().mysqlWriteMode, kWriteModeLoader) ? kWriteModeLoader
                                                                              : kWriteModeValuesArray);
}

CORVANTIS_REGISTER_CLASS(UMysqlWriter, TMysqlWriter);

}  // namespace corvantis
