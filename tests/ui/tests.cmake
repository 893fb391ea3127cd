target_sources(ui_tests PRIVATE
  support/URunSides.cpp support/URunSides.h
  ui/UBatchFileCreateDlgTest.cpp
  ui/UBatchRunTest.cpp
  ui/UConvertPageTest.cpp
  ui/UConvertRunnerTest.cpp
  ui/UCreateTableDlgTest.cpp
  ui/UDataViewerTest.cpp
  ui/UDBObjectViewTest.cpp
  ui/UDBToDBLogonFormTest.cpp
  ui/UDBToolsTestSupport.cpp ui/UDBToolsTestSupport.h
  ui/UFieldMapTest.cpp
  ui/UGridTestSupport.cpp ui/UGridTestSupport.h
  ui/ULogonFormTest.cpp
  ui/UMainFormTest.cpp
  ui/UMDIPagerTest.cpp
  ui/USqlFormTest.cpp
  ui/UStartTaskDlgTest.cpp
  ui/USummaryPageTest.cpp
  ui/UTaskSchedulerTest.cpp
  ui/UUiTestSupport.cpp ui/UUiTestSupport.h
  ui/UUiTests.h
  ui/UWizardFrameworkTest.cpp
  ui/UWizardTest.cpp
  ui/UWizardTestSupport.cpp ui/UWizardTestSupport.h
  support/UCronTestUser.h
)
target_sources(ui_screenshots PRIVATE
  support/URunSides.cpp support/URunSides.h
  ui/UBatchScreenshots.cpp
  ui/UDBToolsScreenshots.cpp
  ui/UDBToolsTestSupport.cpp ui/UDBToolsTestSupport.h
  ui/UFieldMapScreenshots.cpp
  ui/UGridTestSupport.cpp ui/UGridTestSupport.h
  ui/UMappingScreenshots.cpp
  ui/UScreenshots.cpp ui/UScreenshots.h
  ui/USummaryScreenshots.cpp
  ui/UUiTestSupport.cpp ui/UUiTestSupport.h
  ui/UWizardScreenshots.cpp
  ui/UWizardTestSupport.cpp ui/UWizardTestSupport.h
)
# The wizards' tests and scenes load sample data into databases of their own and run saved sessions
# through the program.
foreach(target ui_tests ui_screenshots)
  target_sources(${target} PRIVATE support/UTestDatabases.cpp support/UTestDatabases.h
                 support/UCorvantisRun.cpp support/UCorvantisRun.h)
  target_compile_definitions(${target} PRIVATE CORVANTIS_EXE="$<TARGET_FILE:corvantis>"
                             CORVANTIS_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_dependencies(${target} corvantis)
endforeach()
# The database tools' tests and scenes load the Chinook sample tables.
target_compile_definitions(ui_tests PRIVATE CORVANTIS_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
target_compile_definitions(ui_screenshots PRIVATE CORVANTIS_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
