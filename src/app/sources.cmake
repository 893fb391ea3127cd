target_sources(corvantis_core PRIVATE
  src/app/UApp.cpp src/app/UApp.h
  src/app/UBatchOptions.cpp src/app/UBatchOptions.h
  src/app/UBufferedOutputer.h
  src/app/UCmdLineProcessor.cpp src/app/UCmdLineProcessor.h
  src/app/UConvertSession.cpp src/app/UConvertSession.h
  src/app/UConvertSessionExecutor.cpp src/app/UConvertSessionExecutor.h
  src/app/UConvertSessionExecutorLanes.cpp
  src/app/UCronTable.cpp src/app/UCronTable.h
  src/app/UCrontab.cpp src/app/UCrontab.h
  src/app/UDBToDBSessionObjectFactory.cpp src/app/UDBToDBSessionObjectFactory.h
  src/app/UDestTableCreation.cpp src/app/UDestTableCreation.h
  src/app/UGridDataConverter.cpp src/app/UGridDataConverter.h
  src/app/ULoadVerifier.cpp src/app/ULoadVerifier.h
  src/app/UMruList.cpp src/app/UMruList.h
  src/app/UProgramSettings.cpp src/app/UProgramSettings.h
  src/app/URunLane.cpp src/app/URunLane.h
  src/app/USessionFileCheck.cpp src/app/USessionFileCheck.h
  src/app/UStopSignals.cpp src/app/UStopSignals.h
  src/app/UTableStreams.cpp src/app/UTableStreams.h
  src/app/UTaskRunStatus.cpp src/app/UTaskRunStatus.h
  src/app/UTaskTrigger.cpp src/app/UTaskTrigger.h
)
