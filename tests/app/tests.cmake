target_sources(unit_tests PRIVATE
  app/UAppTest.cpp
  app/UCmdLineProcessorTest.cpp
  app/UConvertSessionTest.cpp
  app/UProgramSettingsTest.cpp
)
target_sources(db_tests PRIVATE
  app/UAllTablesRunDbTest.cpp
  app/UConvertSessionExecutorDbTest.cpp
  app/UHeadlessRunDbTest.cpp
  app/USshRunDbTest.cpp
)
