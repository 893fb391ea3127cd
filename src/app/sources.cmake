target_sources(corvantis_core PRIVATE
  src/app/UCmdLineProcessor.cpp src/app/UCmdLineProcessor.h
  src/app/UConvertSession.cpp src/app/UConvertSession.h
  src/app/UMruList.cpp src/app/UMruList.h
  src/app/UApp.cpp src/app/UApp.h
  src/app/UAppConfig.cpp src/app/UAppConfig.h
  src/app/UAppFolders.cpp src/app/UAppFolders.h
  src/app/UClassCreators.cpp src/app/UClassCreators.h
  src/app/UConvertSessionObjectFactory.cpp src/app/UConvertSessionObjectFactory.h
  src/app/UDBConvertObjectFactory.cpp src/app/UDBConvertObjectFactory.h
  src/app/UDestTableCreation.cpp src/app/UDestTableCreation.h
  src/app/UDBToDBSessionObjectFactory.cpp src/app/UDBToDBSessionObjectFactory.h
  src/app/UErrors.h
  src/app/UIniCodec.cpp src/app/UIniCodec.h
  src/app/ULocaleInfo.cpp src/app/ULocaleInfo.h
  src/app/ULog.cpp src/app/ULog.h
  src/app/UMyIniFile.cpp src/app/UMyIniFile.h
  src/app/UProcessObjects.cpp src/app/UProcessObjects.h
  src/app/UProgramSettings.cpp src/app/UProgramSettings.h
  src/app/USettingsStore.cpp src/app/USettingsStore.h
  src/app/UStrUtils.cpp src/app/UStrUtils.h
)
