target_sources(corvantis_core PRIVATE
  src/dialect/UCreateDestTableCommand.cpp src/dialect/UCreateDestTableCommand.h
  src/dialect/UDBDictionary.cpp src/dialect/UDBDictionary.h
  src/dialect/UDBFieldTypeMap.cpp src/dialect/UDBFieldTypeMap.h
  src/dialect/UDBHelper.cpp src/dialect/UDBHelper.h
  src/dialect/UDataFieldTypeMap.cpp src/dialect/UDataFieldTypeMap.h
  src/dialect/UFingerprintSql.cpp src/dialect/UFingerprintSql.h
  src/dialect/UMysqlDBDictionary.cpp src/dialect/UMysqlDBDictionary.h
  src/dialect/UMysqlDBHelper.cpp src/dialect/UMysqlDBHelper.h
  src/dialect/UMysqlTableCreator.cpp src/dialect/UMysqlTableCreator.h
  src/dialect/UPostgresDBDictionary.cpp src/dialect/UPostgresDBDictionary.h
  src/dialect/UPostgresDBHelper.cpp src/dialect/UPostgresDBHelper.h
  src/dialect/UPostgresTableCreator.cpp src/dialect/UPostgresTableCreator.h
  src/dialect/UTableCreateHelper.cpp src/dialect/UTableCreateHelper.h
  src/dialect/UTableCreator.cpp src/dialect/UTableCreator.h
  src/dialect/UTableInfo.cpp src/dialect/UTableInfo.h
  src/dialect/UTableInfoMapper.cpp src/dialect/UTableInfoMapper.h
)
