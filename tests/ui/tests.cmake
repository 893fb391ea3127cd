target_sources(ui_tests PRIVATE
  ui/UBatchFileCreateDlgTest.cpp
  ui/UBatchRunTest.cpp
  ui/UDBToDBLogonFormTest.cpp
  ui/ULogonFormTest.cpp
  ui/UMainFormTest.cpp
  ui/UMDIPagerTest.cpp
  ui/UStartTaskDlgTest.cpp
  ui/UTaskSchedulerTest.cpp
  ui/UUiTestSupport.cpp ui/UUiTestSupport.h
  ui/UUiTests.h
  support/UCronTestUser.h
  support/UTestDatabases.cpp support/UTestDatabases.h
)
# The end-to-end batch run starts the program itself.
target_compile_definitions(ui_tests PRIVATE CORVANTIS_EXE="$<TARGET_FILE:corvantis>")
add_dependencies(ui_tests corvantis)
target_sources(ui_screenshots PRIVATE
  ui/UBatchScreenshots.cpp
  ui/UScreenshots.cpp ui/UScreenshots.h
  ui/UUiTestSupport.cpp ui/UUiTestSupport.h
)
