target_sources(corvantis_ui PRIVATE
  src/periphery/UAboutBox.cpp src/periphery/UAboutBox.h
  src/periphery/UBackgroundCall.cpp src/periphery/UBackgroundCall.h
  src/periphery/UDesktopLinks.cpp src/periphery/UDesktopLinks.h
  src/periphery/UFindControl.h
  src/periphery/UGridChoiceDelegate.cpp src/periphery/UGridChoiceDelegate.h
  src/periphery/UGuiApplication.cpp src/periphery/UGuiApplication.h
  src/periphery/UHelp.cpp src/periphery/UHelp.h
  src/periphery/ULogViewerDlg.cpp src/periphery/ULogViewerDlg.h
  src/periphery/UMessageDlg.cpp src/periphery/UMessageDlg.h
  src/periphery/UShellOpen.cpp src/periphery/UShellOpen.h
  src/periphery/USqlViewer.cpp src/periphery/USqlViewer.h
  src/periphery/UUiErrorHandler.cpp src/periphery/UUiErrorHandler.h
  src/periphery/resources/corvantis.qrc
)
