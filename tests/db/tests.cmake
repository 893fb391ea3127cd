target_sources(unit_tests PRIVATE
  db/URttiUtilTest.cpp
  db/UPasswordCipherTest.cpp
)
target_sources(db_tests PRIVATE
  db/UServerHarnessDbTest.cpp
)
