target_sources(unit_tests PRIVATE
  dialect/UDBDictionaryTest.cpp
  dialect/UDBFieldTypeMapTest.cpp
  dialect/UDBHelperTest.cpp
  dialect/UTableCreatorTest.cpp
  dialect/UTableInfoMapperTest.cpp
)
target_sources(db_tests PRIVATE
  dialect/UDBDictionaryDbTest.cpp
  dialect/UFingerprintSqlDbTest.cpp
  dialect/UTableCreatorDbTest.cpp
)
