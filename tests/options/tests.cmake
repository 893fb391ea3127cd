target_sources(unit_tests PRIVATE
  options/UConvertMiscOptionsTest.cpp
  options/UConvertSessionObjectFactoryTest.cpp
  options/UConvertTypeOptionsTest.cpp
  options/UDestOptionsTest.cpp
  options/UItemMapOptionsTest.cpp
  options/USourceOptionsTest.cpp
)
target_sources(db_tests PRIVATE
  options/UDestOptionsDbTest.cpp
  options/USourceOptionsDbTest.cpp
)
