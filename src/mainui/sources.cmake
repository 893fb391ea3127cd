target_sources(corvantis_ui PRIVATE
  src/mainui/UCreateTableDlg.cpp src/mainui/UCreateTableDlg.h
  src/mainui/UDBConvertFormManager.h
  src/mainui/UDialogFactory.cpp src/mainui/UDialogFactory.h
  src/mainui/UFormManager.h
  src/mainui/UGuiRunner.cpp src/mainui/UGuiRunner.h
  src/mainui/UMainForm.cpp src/mainui/UMainFormActions.cpp src/mainui/UMainForm.h
  src/mainui/UMDIArrange.cpp src/mainui/UMDIArrange.h
  src/mainui/UMDIPager.cpp src/mainui/UMDIPager.h
  src/mainui/USqlMessageForm.cpp src/mainui/USqlMessageForm.h
  src/mainui/UTabRenameDlg.cpp src/mainui/UTabRenameDlg.h
)
