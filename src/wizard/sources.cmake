target_sources(corvantis_ui PRIVATE
  src/wizard/UBatchOutputers.cpp src/wizard/UBatchOutputers.h
  src/wizard/UConvertRunner.cpp src/wizard/UConvertRunner.h
  src/wizard/UConvertSessionSaveLoadAgent.cpp src/wizard/UConvertSessionSaveLoadAgent.h
  src/wizard/UConvertSessionViewConfiguration.cpp src/wizard/UConvertSessionViewConfiguration.h
  src/wizard/UConvertUIPackage.cpp src/wizard/UConvertUIPackage.h
  src/wizard/UConvertWizard.cpp src/wizard/UConvertWizard.h
  src/wizard/UDataConvertController.cpp src/wizard/UDataConvertController.h
  src/wizard/UDataConvertView.cpp src/wizard/UDataConvertView.h
  src/wizard/UDestControllers.cpp src/wizard/UDestControllers.h
  src/wizard/UDestPages.cpp src/wizard/UDestPages.h
  src/wizard/UDestUIPackages.cpp src/wizard/UDestUIPackages.h
  src/wizard/UDestViews.cpp src/wizard/UDestViews.h
  src/wizard/UExecuteParts.cpp src/wizard/UExecuteParts.h
  src/wizard/UFieldMapParts.cpp src/wizard/UFieldMapParts.h
  src/wizard/UGUIProgressMonitor.cpp src/wizard/UGUIProgressMonitor.h
  src/wizard/UItemMapColumnConfig.h
  src/wizard/UItemMapDlg.cpp src/wizard/UItemMapDlg.h
  src/wizard/UItemMapParts.cpp src/wizard/UItemMapParts.h
  src/wizard/UOutputDlg.cpp src/wizard/UOutputDlg.h
  src/wizard/UPartControllers.h
  src/wizard/UPreviewParts.cpp src/wizard/UPreviewParts.h
  src/wizard/UProgressConvertOutputer.cpp src/wizard/UProgressConvertOutputer.h
  src/wizard/URadioGroup.cpp src/wizard/URadioGroup.h
  src/wizard/URunEventQueue.cpp src/wizard/URunEventQueue.h
  src/wizard/UServerCall.cpp src/wizard/UServerCall.h
  src/wizard/USourceControllers.cpp src/wizard/USourceControllers.h
  src/wizard/USourcePages.cpp src/wizard/USourcePages.h
  src/wizard/USourceUIPackages.cpp src/wizard/USourceUIPackages.h
  src/wizard/USourceViews.cpp src/wizard/USourceViews.h
  src/wizard/USummaryDlg.cpp src/wizard/USummaryDlg.h
  src/wizard/USummaryParts.cpp src/wizard/USummaryParts.h
  src/wizard/UUIPackage.cpp src/wizard/UUIPackage.h
  src/wizard/UWizardDlg.cpp src/wizard/UWizardDlg.h
)
