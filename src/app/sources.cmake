target_sources(corvantis_core PRIVATE
  src/app/UApp.cpp src/app/UApp.h
  src/app/UBufferedOutputer.h
  src/app/UCmdLineProcessor.cpp src/app/UCmdLineProcessor.h
  src/app/UConvertSession.cpp src/app/UConvertSession.h
  src/app/UConvertSessionExecutor.cpp src/app/UConvertSessionExecutor.h
  src/app/UConvertSessionExecutorLanes.cpp
  src/app/UDBToDBSessionObjectFactory.cpp src/app/UDBToDBSessionObjectFactory.h
  src/app/UDestTableCreation.cpp src/app/UDestTableCreation.h
  src/app/UGridDataConverter.cpp src/app/UGridDataConverter.h
  src/app/UMruList.cpp src/app/UMruList.h
  src/app/UProgramSettings.cpp src/app/UProgramSettings.h
  src/app/URunLane.cpp src/app/URunLane.h
  src/app/USessionFileCheck.cpp src/app/USessionFileCheck.h
  src/app/UStopSignals.cpp src/app/UStopSignals.h
  src/app/UTableStreams.cpp src/app/UTableStreams.h
)
