target_sources(unit_tests PRIVATE
  dialect/UDBHelperTest.cpp
)
target_sources(db_tests PRIVATE
  dialect/UDBDictionaryDbTest.cpp
)
