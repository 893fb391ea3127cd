/*
 * Maps a write-mode name to a new write executor that the caller owns, comparing the exact text
 * against loader, batch_operate, values_array and simple_upsert in that order.
 */
#include "engine/UWriteStrategies.h"

#include "engine/UBatchOperateExecutor.h"
#include "engine/ULoaderExecutor.h"
#include "engine/UOneByOneExecutor.h"
#include "engine/USimpleUpsertExecutor.h"
#include "engine/UValuesArrayExecutor.h"

namespace corvantis {

std::unique_ptr<TDBWriteExecutor> CreateWriteExecutor(const std::string& writeMode)
{
    if (writeMode == kWriteModeLoader)
        return std::make_unique<TLoaderExecutor>();
    if (writeMode == kWriteModeBatchOperate)
        return std::make_unique<TBatchOperateExecutor>();
    if (writeMode == kWriteModeValuesArray)
        return std::make_unique<TValuesArrayExecutor>();
    if (writeMode == kWriteModeSimpleUpsert)
        return std::make_unique<TSimpleUpsertExecutor>();
    // Any other name, including an empty one or one in a different letter case, gets the
    // one-by-one executor.
    return std::make_unique<TOneByOneExecutor>();
}

}  // namespace corvantis
