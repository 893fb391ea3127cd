target_sources(corvantis_ui PRIVATE
  src/app/ui/USessionManager.cpp src/app/ui/USessionManager.h
  src/app/ui/USessionSaveDlg.cpp src/app/ui/USessionSaveDlg.h
  src/app/ui/UStartTaskDlg.cpp src/app/ui/UStartTaskDlg.h
)
