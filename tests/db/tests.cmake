target_sources(unit_tests PRIVATE
  db/USSHHostKeyTest.cpp
  db/URttiUtilTest.cpp
  db/UPasswordCipherTest.cpp
  db/UDBLogonOptionTest.cpp
  db/UDBObjectFactoryTest.cpp
)
target_sources(db_tests PRIVATE
  db/UDBLogonDbTest.cpp
  db/UServerHarnessDbTest.cpp
  db/USSHConnectionDbTest.cpp
)
