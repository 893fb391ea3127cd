target_sources(corvantis_ui PRIVATE
  src/mainui/UGuiRunner.cpp src/mainui/UGuiRunner.h
  src/mainui/UMainForm.cpp src/mainui/UMainForm.h
)
