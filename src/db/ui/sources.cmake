target_sources(corvantis_ui PRIVATE
  src/db/ui/UDatabaseComboBox.cpp src/db/ui/UDatabaseComboBox.h
  src/db/ui/UDBLogonForm.cpp src/db/ui/UDBLogonForm.h
  src/db/ui/UDBToDBLogonForm.cpp src/db/ui/UDBToDBLogonForm.h
  src/db/ui/ULogonFormLayout.cpp src/db/ui/ULogonFormLayout.h
  src/db/ui/UMysqlLogonForm.cpp src/db/ui/UMysqlLogonForm.h
  src/db/ui/UPostgresLogonForm.cpp src/db/ui/UPostgresLogonForm.h
  src/db/ui/USSHHostKeyDlg.cpp src/db/ui/USSHHostKeyDlg.h
)
