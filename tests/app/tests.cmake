target_sources(unit_tests PRIVATE
  app/UAppTest.cpp
  app/UBatchOptionsTest.cpp
  app/UCmdLineProcessorTest.cpp
  app/UConvertSessionTest.cpp
  app/UConvertSessionFileTest.cpp
  app/UCronTableTest.cpp
  app/UProgramSettingsTest.cpp
  app/USessionFileCheckTest.cpp
  app/UTaskRunStatusTest.cpp
  app/UTaskTriggerTest.cpp
)
target_sources(db_tests PRIVATE
  app/UConvertSessionExecutorDbTest.cpp
  app/UCrontabDbTest.cpp
  app/UParallelRunDbTest.cpp
  app/URunFaultsDbTest.cpp
  app/UToBeCreatedDbTest.cpp
)
# These run the program itself, which needs the desktop library (a sanitizer build goes without).
if(CORVANTIS_BUILD_UI)
  target_sources(db_tests PRIVATE
    app/UAllTablesRunDbTest.cpp
    app/UHeadlessFaultsDbTest.cpp
    app/UHeadlessRunDbTest.cpp
    app/ULoadVerifierDbTest.cpp
    app/USshRunDbTest.cpp
  )
endif()
