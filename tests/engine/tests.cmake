target_sources(unit_tests PRIVATE
  engine/USqlCreatorTest.cpp
  engine/UDBWriterTest.cpp
  engine/UDateFormatParserTest.cpp
  engine/UNumberFormatParserTest.cpp
  engine/UBadFileCreatorTest.cpp
  engine/UDataReaderTest.cpp
  engine/UConvertOutputerTest.cpp
  engine/UGridDataConverterTest.cpp
)
target_sources(db_tests PRIVATE
  engine/UDBWriterDbTest.cpp
  engine/UConvertSessionExecutorDbTest.cpp
  engine/UDateFormatDbTest.cpp
  engine/UUniDBReaderDbTest.cpp
  engine/UTableStructDbTest.cpp
)
