target_sources(unit_tests PRIVATE
  app/UAppTest.cpp
  app/UClassCreatorsTest.cpp
  app/UCmdLineProcessorTest.cpp
  app/UConvertSessionTest.cpp
  app/UConvertSessionObjectFactoryTest.cpp
  app/UDBConvertObjectFactoryTest.cpp
  app/UIniCodecTest.cpp
  app/ULogTest.cpp
  app/UMyIniFileTest.cpp
  app/UProgramSettingsTest.cpp
  app/USettingsStoreTest.cpp
)
target_sources(db_tests PRIVATE
  app/UAllTablesRunDbTest.cpp
  app/UHeadlessRunDbTest.cpp
  app/USshRunDbTest.cpp
)
