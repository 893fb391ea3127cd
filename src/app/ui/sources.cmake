target_sources(corvantis_ui PRIVATE
  src/app/ui/UCreateTableCommand.cpp src/app/ui/UCreateTableCommand.h
  src/app/ui/UDestTableCreator.cpp src/app/ui/UDestTableCreator.h
  src/app/ui/UNewTableCreator.cpp src/app/ui/UNewTableCreator.h
  src/app/ui/UStartTaskDlg.cpp src/app/ui/UStartTaskDlg.h
)
