target_sources(corvantis_core PRIVATE
  src/engine/UBadFileCreator.cpp src/engine/UBadFileCreator.h
  src/engine/UBatchOperateStrategy.cpp
  src/engine/UConvertOutputer.cpp src/engine/UConvertOutputer.h
  src/engine/UConvertStatus.cpp src/engine/UConvertStatus.h
  src/engine/UDBConvertObjectFactory.cpp src/engine/UDBConvertObjectFactory.h
  src/engine/UDBWriter.cpp src/engine/UDBWriter.h
  src/engine/UDataReader.cpp src/engine/UDataReader.h
  src/engine/UDataWriter.cpp src/engine/UDataWriter.h
  src/engine/UDateFormatDetector.cpp src/engine/UDateFormatDetector.h
  src/engine/UDateFormatMatcher.cpp src/engine/UDateFormatMatcher.h
  src/engine/UDateFormatParser.cpp src/engine/UDateFormatParser.h
  src/engine/UDateLocaleTranslator.cpp src/engine/UDateLocaleTranslator.h
  src/engine/UDateTime.cpp src/engine/UDateTime.h
  src/engine/UFileWriter.cpp src/engine/UFileWriter.h
  src/engine/ULoaderStrategy.cpp
  src/engine/UMysqlDateFormatParser.cpp src/engine/UMysqlDateFormatParser.h
  src/engine/UMysqlWriter.cpp src/engine/UMysqlWriter.h
  src/engine/UNumberFormatParser.cpp src/engine/UNumberFormatParser.h
  src/engine/UOneByOneStrategy.cpp
  src/engine/UPostgresDateFormatParser.cpp src/engine/UPostgresDateFormatParser.h
  src/engine/UPostgresWriter.cpp src/engine/UPostgresWriter.h
  src/engine/USampleRows.h
  src/engine/USimpleUpsertStrategy.cpp
  src/engine/USqlCreator.cpp src/engine/USqlCreator.h
  src/engine/USqlWriter.cpp src/engine/USqlWriter.h
  src/engine/UTableStruct.cpp src/engine/UTableStruct.h
  src/engine/UUniDBReader.cpp src/engine/UUniDBReader.h
  src/engine/UUniDBWriter.cpp src/engine/UUniDBWriter.h
  src/engine/UValuesArrayStrategy.cpp
  src/engine/UWriteStrategies.cpp src/engine/UWriteStrategies.h
)
