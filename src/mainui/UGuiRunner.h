// Starts the Qt application and the main window for an interactive run.
#pragma once

namespace corvantis {

class TApp;

// Builds the QApplication, shows TMainForm and runs the event loop until the window closes.
int RunMainWindow(TApp& app, int& argc, char** argv);

}  // namespace corvantis
