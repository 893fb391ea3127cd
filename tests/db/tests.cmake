target_sources(unit_tests PRIVATE
  db/UUniScriptTest.cpp
  db/UUniValueTextTest.cpp
  db/USSHHostKeyTest.cpp
  db/URttiUtilTest.cpp
  db/UPasswordCipherTest.cpp
  db/UDBLogonOptionTest.cpp
  db/UDBObjectFactoryTest.cpp
)
target_sources(db_tests PRIVATE
  db/UUniTestFixture.h
  db/UUniConnectionDbTest.cpp
  db/UUniQueryDbTest.cpp
  db/UUniScriptDbTest.cpp
  db/UUniMetaDataDbTest.cpp
  db/UUniLoaderDbTest.cpp
  db/UDBLogonDbTest.cpp
  db/UServerHarnessDbTest.cpp
  db/USSHConnectionDbTest.cpp
)
