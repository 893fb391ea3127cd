target_sources(corvantis_core PRIVATE
  src/engine/UDateTime.cpp src/engine/UDateTime.h
  src/engine/UDateFormatDetector.cpp src/engine/UDateFormatDetector.h
  src/engine/UDateLocaleTranslator.cpp src/engine/UDateLocaleTranslator.h
  src/engine/UDateFormatParser.cpp src/engine/UDateFormatParser.h
  src/engine/UPostgresDateFormatParser.cpp src/engine/UPostgresDateFormatParser.h
  src/engine/UMysqlDateFormatParser.cpp src/engine/UMysqlDateFormatParser.h
  src/engine/UDateFormatMatcher.cpp src/engine/UDateFormatMatcher.h
  src/engine/UNumberFormatParser.cpp src/engine/UNumberFormatParser.h
  src/engine/UBadFileCreator.cpp src/engine/UBadFileCreator.h
  src/engine/UDataReader.cpp src/engine/UDataReader.h
  src/engine/UDataWriter.cpp src/engine/UDataWriter.h
  src/engine/UFileWriter.cpp src/engine/UFileWriter.h
  src/engine/USampleRows.h
)
