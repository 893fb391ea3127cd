#include "mainui/UGuiRunner.h"

#include "app/UApp.h"
#include "base/UErrors.h"
#include "logon/UDBLogon.h"
#include "logon/UDBObjectFactory.h"
#include "mainui/UMainForm.h"
#include "periphery/UGuiApplication.h"

#include <QIcon>

namespace corvantis {

namespace {

// The logon dialogs belong to the logon procedures, which outlive the window system: they are
// freed while it still runs.
class TLogonFormRelease {
public:
    explicit TLogonFormRelease(TDBConvertApp& app) : m_app(app) {}
    ~TLogonFormRelease()
    {
        for (TDBObjectFactory* factory : {m_app.SourceDBFactory(), m_app.TargetDBFactory()}) {
            if (factory)
                factory->GetLogon().FreeLogonForm();
        }
    }
    TLogonFormRelease(const TLogonFormRelease&) = delete;
    TLogonFormRelease& operator=(const TLogonFormRelease&) = delete;

private:
    TDBConvertApp& m_app;
};

}  // namespace

int RunMainWindow(TApp& app, int& argc, char** argv)
{
    TGuiApplication application(argc, argv);
    QApplication::setApplicationName("Corvantis");
    // No display name: the window system would append it to every window title.
    QApplication::setApplicationVersion(CORVANTIS_VERSION);
    QApplication::setDesktopFileName("corvantis");
    QApplication::setWindowIcon(QIcon(":/icons/corvantis.png"));
    return ShowMainWindowAndRun(app);
}

int ShowMainWindowAndRun(TApp& app)
{
    auto* dbApp = dynamic_cast<TDBConvertApp*>(&app);
    if (!dbApp)
        throw EConvertError("The main window needs the database conversion application.");
    const TLogonFormRelease release(*dbApp);
    TMainForm mainForm(*dbApp);
    mainForm.show();
    return QApplication::exec();
}

}  // namespace corvantis
