target_sources(unit_tests PRIVATE
  logon/UDBObjectFactoryTest.cpp
)
target_sources(db_tests PRIVATE
  logon/UDBLogonDbTest.cpp
)
