target_sources(corvantis_core PRIVATE
  src/logon/UDBFacade.cpp src/logon/UDBFacade.h
  src/logon/UDBLogon.cpp src/logon/UDBLogon.h
  src/logon/UDBObjectFactory.cpp src/logon/UDBObjectFactory.h
)
