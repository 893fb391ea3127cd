target_sources(corvantis_ui PRIVATE
  src/app/ui/UBatchFileCreateDlg.cpp src/app/ui/UBatchFileCreateDlg.h
  src/app/ui/UNewTaskWizard.cpp src/app/ui/UNewTaskWizard.h
  src/app/ui/UPropsDlg.cpp src/app/ui/UPropsDlg.h
  src/app/ui/USessionManager.cpp src/app/ui/USessionManager.h
  src/app/ui/USessionSaveDlg.cpp src/app/ui/USessionSaveDlg.h
  src/app/ui/UStartTaskDlg.cpp src/app/ui/UStartTaskDlg.h
  src/app/ui/UTaskDialogs.cpp src/app/ui/UTaskDialogs.h
  src/app/ui/UTaskListForm.cpp src/app/ui/UTaskListForm.h
  src/app/ui/UTaskTriggerEdit.cpp src/app/ui/UTaskTriggerEdit.h
  src/app/ui/UfrmTaskAccount.cpp src/app/ui/UfrmTaskAccount.h
)
