target_sources(corvantis_core PRIVATE
  src/engine/UNumberFormatParser.cpp src/engine/UNumberFormatParser.h
  src/engine/UBadFileCreator.cpp src/engine/UBadFileCreator.h
  src/engine/UDataReader.cpp src/engine/UDataReader.h
  src/engine/UDataWriter.cpp src/engine/UDataWriter.h
  src/engine/UFileWriter.cpp src/engine/UFileWriter.h
  src/engine/USampleRows.h
)
