target_sources(corvantis_ui PRIVATE
  src/mainui/UCreateTableCommand.cpp src/mainui/UCreateTableCommand.h
  src/mainui/UCreateTableDlg.cpp src/mainui/UCreateTableDlg.h
  src/mainui/UDBConvertFormManager.cpp src/mainui/UDBConvertFormManager.h
  src/mainui/UDBInfoDlg.cpp src/mainui/UDBInfoDlg.h
  src/mainui/UDBObjectView.cpp src/mainui/UDBObjectView.h
  src/mainui/UDestTableCreator.cpp src/mainui/UDestTableCreator.h
  src/mainui/UDefinedValuesParser.cpp src/mainui/UDefinedValuesParser.h
  src/mainui/UDialogFactory.cpp src/mainui/UDialogFactory.h
  src/mainui/UFormManager.h
  src/mainui/UGuiRunner.cpp src/mainui/UGuiRunner.h
  src/mainui/UMainForm.cpp src/mainui/UMainFormActions.cpp src/mainui/UMainFormTools.cpp src/mainui/UMainForm.h
  src/mainui/UMDIArrange.cpp src/mainui/UMDIArrange.h
  src/mainui/UMDIPager.cpp src/mainui/UMDIPager.h
  src/mainui/UNewTableCreator.cpp src/mainui/UNewTableCreator.h
  src/mainui/UPanDBGrid.cpp src/mainui/UPanDBGrid.h
  src/mainui/USqlForm.cpp src/mainui/USqlFormRun.cpp src/mainui/USqlForm.h
  src/mainui/USqlMessageForm.cpp src/mainui/USqlMessageForm.h
  src/mainui/UTabRenameDlg.cpp src/mainui/UTabRenameDlg.h
  src/mainui/UUniQueryModel.cpp src/mainui/UUniQueryModelEdit.cpp src/mainui/UUniQueryModel.h
  src/mainui/UViewDataForm.cpp src/mainui/UViewDataForm.h
)
