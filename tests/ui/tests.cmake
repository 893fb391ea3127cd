target_sources(ui_tests PRIVATE
  support/URunSides.cpp support/URunSides.h
  support/UTestDatabases.cpp support/UTestDatabases.h
  ui/UConvertRunnerTest.cpp
  ui/UCreateTableDlgTest.cpp
  ui/UDBToDBLogonFormTest.cpp
  ui/UGridTestSupport.cpp ui/UGridTestSupport.h
  ui/ULogonFormTest.cpp
  ui/UMainFormTest.cpp
  ui/UMDIPagerTest.cpp
  ui/UStartTaskDlgTest.cpp
  ui/UUiTestSupport.cpp ui/UUiTestSupport.h
  ui/UUiTests.h
)
target_sources(ui_screenshots PRIVATE
  support/URunSides.cpp support/URunSides.h
  support/UTestDatabases.cpp support/UTestDatabases.h
  ui/UGridTestSupport.cpp ui/UGridTestSupport.h
  ui/UMappingScreenshots.cpp
  ui/UScreenshots.cpp ui/UScreenshots.h
  ui/UUiTestSupport.cpp ui/UUiTestSupport.h
)
