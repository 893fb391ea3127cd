target_sources(corvantis_core PRIVATE
  src/db/UDBLogonOption.cpp src/db/UDBLogonOption.h
  src/db/UDBLogonTunnel.cpp src/db/UDBLogonTunnel.h
  src/db/UFieldTypes.cpp src/db/UFieldTypes.h
  src/db/UMyHandles.h
  src/db/UMyTypeTable.cpp src/db/UMyTypeTable.h
  src/db/UMysqlDBLogonOption.cpp src/db/UMysqlDBLogonOption.h
  src/db/UPasswordCipher.cpp src/db/UPasswordCipher.h
  src/db/UPgHandles.h
  src/db/UPgTypeTable.cpp src/db/UPgTypeTable.h
  src/db/UPostgresDBLogonOption.cpp src/db/UPostgresDBLogonOption.h
  src/db/USSHConnection.cpp src/db/USSHConnection.h
  src/db/USSHForwarder.cpp src/db/USSHForwarder.h
  src/db/USSHHostKey.cpp src/db/USSHHostKey.h
  src/db/UUniCancel.cpp src/db/UUniCancel.h
  src/db/UUniConnection.cpp src/db/UUniConnection.h
  src/db/UUniConnectionImpl.h
  src/db/UUniLoader.cpp src/db/UUniLoader.h
  src/db/UUniMetaData.cpp src/db/UUniMetaData.h
  src/db/UUniQuery.cpp src/db/UUniQuery.h
  src/db/UUniQueryImpl.h
  src/db/UUniQueryMy.cpp
  src/db/UUniQueryPg.cpp
  src/db/UUniScript.cpp src/db/UUniScript.h
  src/db/UUniSqlExecutor.cpp src/db/UUniSqlExecutor.h
  src/db/UUniSqlLexer.cpp src/db/UUniSqlLexer.h
  src/db/UUniValueText.cpp src/db/UUniValueText.h
)
