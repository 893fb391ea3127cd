target_sources(ui_tests PRIVATE
  ui/UMainFormTest.cpp ui/UUiTests.h
)
