target_sources(ui_tests PRIVATE
  ui/UMainFormTest.cpp ui/UUiTests.h
  ui/UUiTestSupport.cpp ui/UUiTestSupport.h
)
target_sources(ui_screenshots PRIVATE
  ui/UScreenshots.cpp
  ui/UUiTestSupport.cpp ui/UUiTestSupport.h
)
