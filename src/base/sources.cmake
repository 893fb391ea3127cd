target_sources(corvantis_core PRIVATE
  src/base/UAppConfig.cpp src/base/UAppConfig.h
  src/base/UAppFolders.cpp src/base/UAppFolders.h
  src/base/UClassCreators.cpp src/base/UClassCreators.h
  src/base/UErrors.h
  src/base/UIniCodec.cpp src/base/UIniCodec.h
  src/base/ULocaleInfo.cpp src/base/ULocaleInfo.h
  src/base/ULog.cpp src/base/ULog.h
  src/base/UMyIniFile.cpp src/base/UMyIniFile.h
  src/base/URttiUtil.cpp src/base/URttiUtil.h
  src/base/USettingsStore.cpp src/base/USettingsStore.h
  src/base/UStrUtils.cpp src/base/UStrUtils.h
  src/base/UTextEncoding.cpp src/base/UTextEncoding.h
)
