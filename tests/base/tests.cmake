target_sources(unit_tests PRIVATE
  base/UClassCreatorsTest.cpp
  base/UIniCodecTest.cpp
  base/ULogTest.cpp
  base/UMyIniFileTest.cpp
  base/URttiUtilTest.cpp
  base/USettingsStoreTest.cpp
  base/UTextEncodingTest.cpp
)
