target_sources(corvantis_core PRIVATE
  src/options/UConvertMiscOptions.cpp src/options/UConvertMiscOptions.h
  src/options/UConvertRowsSelectOptions.cpp src/options/UConvertRowsSelectOptions.h
  src/options/UConvertSessionObjectFactory.cpp src/options/UConvertSessionObjectFactory.h
  src/options/UConvertTypeOptions.cpp src/options/UConvertTypeOptions.h
  src/options/UDataConvertModel.cpp src/options/UDataConvertModel.h
  src/options/UDestOptions.cpp src/options/UDestOptions.h
  src/options/UDestSetOptions.cpp src/options/UDestSetOptions.h
  src/options/UFieldsMapStringTranslator.cpp src/options/UFieldsMapStringTranslator.h
  src/options/UItemMapOptions.cpp src/options/UItemMapOptions.h
  src/options/UProcessObjects.cpp src/options/UProcessObjects.h
  src/options/UQuerySourceOptions.cpp src/options/UQuerySourceOptions.h
  src/options/USchemaChoiceOptions.cpp src/options/USchemaChoiceOptions.h
  src/options/USourceOptions.cpp src/options/USourceOptions.h
  src/options/USourceSetOptions.cpp src/options/USourceSetOptions.h
  src/options/UTableDestOptions.cpp src/options/UTableDestOptions.h
  src/options/UTableSourceOptions.cpp src/options/UTableSourceOptions.h
)
