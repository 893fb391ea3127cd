target_sources(unit_tests PRIVATE
  options/UConvertMiscOptionsTest.cpp
  options/UConvertTypeOptionsTest.cpp
)
target_sources(db_tests PRIVATE
)
