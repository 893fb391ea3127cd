target_sources(ui_tests PRIVATE
  ui/UDBToDBLogonFormTest.cpp
  ui/ULogonFormTest.cpp
  ui/UMainFormTest.cpp
  ui/UMDIPagerTest.cpp
  ui/UStartTaskDlgTest.cpp
  ui/UUiTestSupport.cpp ui/UUiTestSupport.h
  ui/UUiTests.h
)
target_sources(ui_screenshots PRIVATE
  ui/UScreenshots.cpp ui/UScreenshots.h
  ui/UUiTestSupport.cpp ui/UUiTestSupport.h
)
