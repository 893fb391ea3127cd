target_sources(corvantis_ui PRIVATE
  src/app/ui/UStartTaskDlg.cpp src/app/ui/UStartTaskDlg.h
)
