target_sources(ui_tests PRIVATE
  ui/UDBObjectViewTest.cpp
  ui/UDBToDBLogonFormTest.cpp
  ui/UDBToolsTestSupport.cpp ui/UDBToolsTestSupport.h
  ui/UDataViewerTest.cpp
  ui/ULogonFormTest.cpp
  ui/UMainFormTest.cpp
  ui/UMDIPagerTest.cpp
  ui/USqlFormTest.cpp
  ui/UStartTaskDlgTest.cpp
  ui/UUiTestSupport.cpp ui/UUiTestSupport.h
  ui/UUiTests.h
)
target_sources(ui_screenshots PRIVATE
  ui/UDBToolsScreenshots.cpp
  ui/UDBToolsTestSupport.cpp ui/UDBToolsTestSupport.h
  ui/UScreenshots.cpp ui/UScreenshots.h
  ui/UUiTestSupport.cpp ui/UUiTestSupport.h
)
# The database tools' tests and scenes load the Chinook sample tables.
target_compile_definitions(ui_tests PRIVATE CORVANTIS_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
target_compile_definitions(ui_screenshots PRIVATE CORVANTIS_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
