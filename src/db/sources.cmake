target_sources(corvantis_core PRIVATE
  src/db/UFieldTypes.cpp src/db/UFieldTypes.h
  src/db/URttiUtil.cpp src/db/URttiUtil.h
  src/db/USSHConnection.cpp src/db/USSHConnection.h
  src/db/USSHForwarder.cpp src/db/USSHForwarder.h
  src/db/USSHHostKey.cpp src/db/USSHHostKey.h
  src/db/UPasswordCipher.cpp src/db/UPasswordCipher.h
)
