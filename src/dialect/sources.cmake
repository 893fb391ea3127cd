target_sources(corvantis_core PRIVATE
  src/dialect/UDBDictionary.cpp src/dialect/UDBDictionary.h
  src/dialect/UDBHelper.cpp src/dialect/UDBHelper.h
  src/dialect/UMysqlDBDictionary.cpp src/dialect/UMysqlDBDictionary.h
  src/dialect/UMysqlDBHelper.cpp src/dialect/UMysqlDBHelper.h
  src/dialect/UPostgresDBDictionary.cpp src/dialect/UPostgresDBDictionary.h
  src/dialect/UPostgresDBHelper.cpp src/dialect/UPostgresDBHelper.h
  src/dialect/UTableInfo.cpp src/dialect/UTableInfo.h
)
