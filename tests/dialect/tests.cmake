target_sources(unit_tests PRIVATE
  dialect/UDBDictionaryTest.cpp
  dialect/UDBFieldTypeMapTest.cpp
  dialect/UTableInfoMapperTest.cpp
  dialect/UTableCreatorTest.cpp
  dialect/UDBHelperTest.cpp
)
target_sources(db_tests PRIVATE
  dialect/UTableCreatorDbTest.cpp
  dialect/UDBDictionaryDbTest.cpp
)
