target_sources(unit_tests PRIVATE
  dialect/UDBFieldTypeMapTest.cpp
  dialect/UTableInfoMapperTest.cpp
  dialect/UTableCreatorTest.cpp
  dialect/UDBHelperTest.cpp
)
target_sources(db_tests PRIVATE
  dialect/UTableCreatorDbTest.cpp
  dialect/UDBDictionaryDbTest.cpp
)
