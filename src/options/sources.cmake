target_sources(corvantis_core PRIVATE
  src/options/UConvertMiscOptions.cpp src/options/UConvertMiscOptions.h
  src/options/UConvertRowsSelectOptions.cpp src/options/UConvertRowsSelectOptions.h
  src/options/UConvertTypeOptions.cpp src/options/UConvertTypeOptions.h
  src/options/UDataConvertModel.cpp src/options/UDataConvertModel.h
)
