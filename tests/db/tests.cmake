target_sources(unit_tests PRIVATE
  db/UDBLogonOptionTest.cpp
  db/UPasswordCipherTest.cpp
  db/USSHHostKeyTest.cpp
  db/UUniScriptTest.cpp
  db/UUniValueTextTest.cpp
)
target_sources(db_tests PRIVATE
  db/USSHConnectionDbTest.cpp
  db/UServerHarnessDbTest.cpp
  db/UUniConnectionDbTest.cpp
  db/UUniLoaderDbTest.cpp
  db/UUniMetaDataDbTest.cpp
  db/UUniQueryDbTest.cpp
  db/UUniScriptDbTest.cpp
  db/UUniTestFixture.h
)
