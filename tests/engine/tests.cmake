target_sources(unit_tests PRIVATE
  engine/UBadFileCreatorTest.cpp
  engine/UColumnValueRulesTest.cpp
  engine/UConvertOutputerTest.cpp
  engine/UDBConvertObjectFactoryTest.cpp
  engine/UDBWriterTest.cpp
  engine/UDataReaderTest.cpp
  engine/UDateFormatParserTest.cpp
  engine/UGridDataConverterTest.cpp
  engine/UNumberFormatParserTest.cpp
  engine/USqlCreatorTest.cpp
  engine/UTerminalProgressTest.cpp
)
target_sources(db_tests PRIVATE
  engine/UDBWriterDbTest.cpp
  engine/UDateFormatDbTest.cpp
  engine/UDbSidesFixture.h
  engine/UTableStructDbTest.cpp
  engine/UUniDBReaderDbTest.cpp
)
