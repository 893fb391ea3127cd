// Starts the Qt application and the main window for an interactive run.
#pragma once

namespace corvantis {

class TApp;

// Builds the QApplication, then runs ShowMainWindowAndRun.
int RunMainWindow(TApp& app, int& argc, char** argv);

// With a QApplication in place: shows TMainForm and runs the event loop until the window closes.
int ShowMainWindowAndRun(TApp& app);

}  // namespace corvantis
