target_sources(unit_tests PRIVATE
  options/UDestOptionsTest.cpp
  options/USourceOptionsTest.cpp
  options/UConvertMiscOptionsTest.cpp
  options/UConvertTypeOptionsTest.cpp
  options/UItemMapOptionsTest.cpp
)
target_sources(db_tests PRIVATE
  options/USourceOptionsDbTest.cpp
  options/UDestOptionsDbTest.cpp
)
