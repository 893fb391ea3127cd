target_sources(corvantis_core PRIVATE
  src/db/UFieldTypes.cpp src/db/UFieldTypes.h
  src/db/URttiUtil.cpp src/db/URttiUtil.h
  src/db/UPasswordCipher.cpp src/db/UPasswordCipher.h
)
