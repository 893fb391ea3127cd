target_sources(unit_tests PRIVATE
  db/USSHHostKeyTest.cpp
  db/URttiUtilTest.cpp
  db/UPasswordCipherTest.cpp
)
target_sources(db_tests PRIVATE
  db/UServerHarnessDbTest.cpp
  db/USSHConnectionDbTest.cpp
)
