// Write strategies by name ("one_by_one", "values_array", "simple_upsert", "batch_operate", "loader").
#pragma once

#include "engine/UDBWriteExecutor.h"

#include <memory>
#include <string>

namespace corvantis {

inline constexpr const char* kWriteModeOneByOne = "one_by_one";
inline constexpr const char* kWriteModeValuesArray = "values_array";
inline constexpr const char* kWriteModeSimpleUpsert = "simple_upsert";
inline constexpr const char* kWriteModeBatchOperate = "batch_operate";
inline constexpr const char* kWriteModeLoader = "loader";

// "loader" -> TLoaderExecutor, ..., any other text -> TOneByOneExecutor.
std::unique_ptr<TDBWriteExecutor> CreateWriteExecutor(const std::string& writeMode);

}  // namespace corvantis
