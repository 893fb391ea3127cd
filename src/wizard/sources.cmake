target_sources(corvantis_ui PRIVATE
  src/wizard/UBatchOutputers.cpp src/wizard/UBatchOutputers.h
  src/wizard/UConvertRunner.cpp src/wizard/UConvertRunner.h
  src/wizard/UGUIProgressMonitor.cpp src/wizard/UGUIProgressMonitor.h
  src/wizard/UItemMapColumnConfig.h
  src/wizard/UProgressConvertOutputer.cpp src/wizard/UProgressConvertOutputer.h
  src/wizard/URunEventQueue.cpp src/wizard/URunEventQueue.h
)
