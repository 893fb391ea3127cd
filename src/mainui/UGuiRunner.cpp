#include "mainui/UGuiRunner.h"

#include "app/UApp.h"
#include "mainui/UMainForm.h"

#include <QApplication>

namespace corvantis {

int RunMainWindow(TApp& app, int& argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("Corvantis");
    QApplication::setApplicationDisplayName("Corvantis");
    return ShowMainWindowAndRun(app);
}

int ShowMainWindowAndRun(TApp& /*app*/)
{
    TMainForm mainForm;
    mainForm.show();
    return QApplication::exec();
}

}  // namespace corvantis
