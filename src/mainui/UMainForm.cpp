/*
 * Runs the main window. It requires both database factories and the session factory, builds
 * actions, menus, panels and the tab pager, and keeps the controls' enabled state in step with two
 * flags, logged on and busy. The first show opens the logon dialog unless both sides are
 * connected; a successful logon fills the object trees and offers the start dialog once. Logoff
 * waits until neither tree is listing, then closes both connections on a background worker. Only
 * when both connections have closed does it clear the trees and close every child form.
 */
#include "mainui/UMainForm.h"

#include "app/UApp.h"
#include "app/UProgramSettings.h"
#include "app/ui/UBatchFileCreateDlg.h"
#include "app/ui/USessionSaveDlg.h"
#include "app/ui/USessionManager.h"
#include "app/ui/UStartTaskDlg.h"
#include "base/UAppFolders.h"
#include "base/UErrors.h"
#include "base/ULog.h"
#include "db/UUniConnection.h"
#include "db/ui/UDBToDBLogonForm.h"
#include "logon/UDBLogon.h"
#include "logon/UDBObjectFactory.h"
#include "dialect/UTableCreator.h"
#include "mainui/UCreateTableCommand.h"
#include "mainui/UDBConvertFormManager.h"
#include "mainui/UDBObjectView.h"
#include "mainui/UDialogFactory.h"
#include "mainui/UNewTableCreator.h"
#include "periphery/UBackgroundCall.h"
#include "periphery/ULogViewerDlg.h"
#include "periphery/UMessageDlg.h"
#include "periphery/UShellOpen.h"
#include "periphery/UUiErrorHandler.h"
#include "wizard/UConvertWizard.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

namespace corvantis {

namespace {

template <class T>
T& Required(T* object, const char* what)
{
    // A missing factory becomes an EConvertError naming it, so the constructor fails before any
    // reference is bound to null.
    if (!object)
        throw EConvertError(std::string("TMainForm needs the ") + what + ".");
    return *object;
}

}  // namespace

TMainForm::TMainForm(TDBConvertApp& app, QWidget* parent)
    : QMainWindow(parent), m_sourceDB(Required(app.SourceDBFactory(), "source database factory")),
      m_targetDB(Required(app.TargetDBFactory(), "target database factory")),
      m_sessions(Required(app.SessionFactory(), "session object factory"))
{
    setObjectName("MainForm");
    m_sourceFacade.SetObjectFactory(&m_sourceDB);
    m_targetFacade.SetObjectFactory(&m_targetDB);
    m_dialogs = std::make_unique<TDialogFactory>(m_settings, m_sessions, DesktopLinks());
    m_logonForm = new TDBToDBLogonForm(m_sourceDB, m_targetDB, this);
    // "Save && Make Batch File" of the save dialog: the batch-file dialog for the file just saved.
    SessionManager().SetMakeBatchFileHook([this](QWidget* parent, const std::string& sessionFile) {
        BatchFileCreator().ShowForSession(parent, QString::fromStdString(sessionFile));
    });
    connect(m_logonForm, &QDialog::finished, this, [this] { AfterLogonDialog(); });

    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreatePanels();
    ConnectActions();
    m_formManager = std::make_unique<TDBConvertFormManager>(*m_pager);
    m_workspace = std::make_unique<TWorkspace>(*m_formManager);

    // This comes after the Create steps because SetBusy looks up actions by name, which throws for
    // a missing one. It also touches the schema boxes, the hint label and the pager.
    SetLoggedOn(false);
    setWindowTitle("Corvantis");
    setWindowIcon(QIcon(":/icons/corvantis.png"));
    resize(1100, 720);
}

TMainForm::~TMainForm()
{
    SessionManager().SetMakeBatchFileHook({});
    // Waits for a running logoff worker, whose closures hold this.
    if (m_worker)
        m_worker->wait();
}

QAction* TMainForm::Action(const char* name) const
{
    const auto found = m_actions.find(name);
    // An unknown name throws rather than returning null, and the message gives the action's name
    // and this form's object name.
    if (found == m_actions.end())
        throw EConvertError("Can not find '" + std::string(name) + "' in '" + objectName().toStdString() + "'");
    return found->second;
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show starts the logon path; later shows just pass through.
    if (m_firstShown)
        return;
    m_firstShown = true;
    // After the window is on screen: the logon dialog opens over it.
    QTimer::singleShot(0, this, [this] { FirstShow(); });
}

void TMainForm::FirstShow()
{
    // If either side is not connected, the logon dialog opens, and AfterLogonDialog offers the
    // start dialog when it closes.
    if (!m_sourceFacade.IsConnected() || !m_targetFacade.IsConnected()) {
        m_firstLogonPending = true;
        Logon();
        return;
    }
    EnterLoggedOnState();
    ShowStartDialogOnce();
}

void TMainForm::Logon()
{
    if (m_logonForm->isVisible() || m_busy)
        return;
    // open() does not block; the result arrives through finished in AfterLogonDialog.
    m_logonForm->open();
}

void TMainForm::AfterLogonDialog()
{
    // This runs on any close of the dialog, cancel included, so the logged-on state needs both
    // sides connected. The pending flag is cleared even then, so only the first logon dialog leads
    // to the start dialog.
    if (m_sourceFacade.IsConnected() && m_targetFacade.IsConnected())
        EnterLoggedOnState();
    if (m_firstLogonPending) {
        m_firstLogonPending = false;
        ShowStartDialogOnce();
    }
}

void TMainForm::EnterLoggedOnState()
{
    SetLoggedOn(true);
    m_sourceView->Fill(m_sourceDB);
    m_targetView->Fill(m_targetDB);
    m_pgDBs->setTabText(0, ProviderName(TSide::Source) + " (Source)");
    m_pgDBs->setTabText(1, ProviderName(TSide::Target) + " (Target)");
    setWindowTitle("Corvantis -- " + SideCaption(TSide::Source) + "  " + SideCaption(TSide::Target));
    statusBar()->showMessage("Logged on.", 5000);
}

QString TMainForm::ProviderName(TSide side) const
{
    TDBObjectFactory& factory = side == TSide::Source ? m_sourceDB : m_targetDB;
    return QString::fromStdString(factory.GetConnection().ProviderName());
}

QString TMainForm::SideCaption(TSide side) const
{
    const TDBFacade& facade = side == TSide::Source ? m_sourceFacade : m_targetFacade;
    return QString(side == TSide::Source ? "Source " : "Target ") + ProviderName(side) + ": " +
           QString::fromStdString(facade.GetConnectionText());
}

void TMainForm::Logoff()
{
    // Logoff is ignored while busy or logged off. SetBusy(true) disables logon, logoff and the
    // logged-on actions until FinishLogoff.
    if (m_busy || !m_loggedOn)
        return;
    SetBusy(true);
    statusBar()->showMessage("Logging off ...");
    LogoffWhenTreesIdle();
}

void TMainForm::LogoffWhenTreesIdle()
{
    // A tree still listing uses its connection: log off once it has finished.
    if (m_sourceView->IsListing() || m_targetView->IsListing()) {
        QTimer::singleShot(50, this, [this] { LogoffWhenTreesIdle(); });
        return;
    }
    // The pair is shared because both callbacks use it: the work fills it and the completion reads
    // it.
    auto closed = std::make_shared<std::pair<bool, bool>>(false, false);
    m_worker = RunInBackground(
        this,
        [this, closed] {
            // The two facades are logged off one after the other on the worker, and each result
            // says whether that connection closed.
            closed->first = m_sourceFacade.Logoff();
            closed->second = m_targetFacade.Logoff();
        },
        [this, closed](const QString& error) { FinishLogoff(closed->first, closed->second, error); });
}

void TMainForm::FinishLogoff(bool sourceClosed, bool targetClosed, const QString& error)
{
    SetBusy(false);
    statusBar()->clearMessage();
    // An error is shown but does not stop the check below.
    if (!error.isEmpty())
        HandleUiError(this, error);
    // The form stays logged on unless both sides reported closing and neither is still connected.
    if (!sourceClosed || !targetClosed || m_sourceFacade.IsConnected() || m_targetFacade.IsConnected())
        return;
    SetLoggedOn(false);
    m_sourceView->Clear();
    m_targetView->Clear();
    setWindowTitle("Corvantis -- Not Logged On");
    m_formManager->CloseAll();
}

void TMainForm::SetLoggedOn(bool loggedOn)
{
    m_loggedOn = loggedOn;
    // Reapplies SetBusy with the current busy flag so the controls follow the new logged-on state.
    SetBusy(m_busy);
}

void TMainForm::SetBusy(bool busy)
{
    m_busy = busy;
    // For example, when logged on and busy, on is false and so is the logon action, so nothing can
    // be started during a logoff.
    const bool on = m_loggedOn && !busy;
    Action("actLogon")->setEnabled(!m_loggedOn && !busy);
    Action("actLogoff")->setEnabled(on);
    for (const QList<QAction*>* group : {&m_conversionActions, &m_sessionActions, &m_sqlActions}) {
        for (QAction* action : *group)
            action->setEnabled(on);
    }
    Action("actCreateBatchFile")->setEnabled(on);
    Action("actSelectTask")->setEnabled(on);
    for (QToolButton* button : m_loggedOnButtons)
        button->setEnabled(on);
    m_openSessionMenu->setEnabled(on);
    m_cbbSourceSchema->setEnabled(on);
    m_cbbTargetSchema->setEnabled(on);
    UpdateHint();
}

void TMainForm::UpdateHint()
{
    m_lblHint->setText(m_loggedOn ? "Start a conversion with Import or Open Session File, or choose one with Select Task."
                                  : "Not logged on.\nLog on to the PostgreSQL source and the MySQL target with Logon.");
    // The hint shows only while no child window is open.
    m_lblHint->setVisible(m_pager->Count() == 0);
}

void TMainForm::ShowStartDialogOnce()
{
    // Skipped when the dialog was already shown, when not logged on, or when the NotShowLaunch
    // setting is on.
    if (m_startDialogShown || !m_loggedOn || TProgramSettings(m_settings).NotShowLaunch())
        return;
    m_startDialogShown = true;
    SelectTask();
}

void TMainForm::SelectTask()
{
    TStartTaskDlg* dialog = m_dialogs->ShowStartTask(this);
    connect(dialog, &TStartTaskDlg::newConversion, this, [this](const QString& kind) { RunConversion(kind); });
    connect(dialog, &TStartTaskDlg::openSession, this,
            [this](const QString& kind, const QString& file) { OpenSession(kind, file); });
}

void TMainForm::RunConversion(const QString& convertType)
{
    RunGuarded(this, [&] { NewConvertWizard(convertType.toStdString(), this)->RunNew(); });
}

void TMainForm::OpenSession(const QString& convertType, const QString& fileName)
{
    RunGuarded(this, [&] {
        QString path = fileName;
        // With no file given, the user is asked for one, starting in a subfolder of the documents
        // folder and filtered for the chosen kind. Cancelling ends here.
        if (path.isEmpty()) {
            const TSessionFileSetting setting = m_sessions.GetSessionFileSetting(convertType.toStdString());
            const QString folder = QDir::cleanPath(QString::fromStdString(DocumentsFolder()) + "/Corvantis");
            path = QFileDialog::getOpenFileName(this, "Open Session File", folder,
                                                TSessionSaveDlg::QtFilter(setting.filter));
            if (path.isEmpty())
                return;
        }
        // The file tells its kind; the action only chose the filter.
        TConvertWizard* wizard = NewConvertWizard(m_sessions.LoadConvertTypeOptions(path.toStdString()), this);
        // If running on the file raises, the wizard is deleted before the error is passed on.
        try {
            wizard->RunOnSessionFile(path.toStdString());
        } catch (...) {
            delete wizard;
            throw;
        }
    });
}

TLogonBatchFileCreator TMainForm::BatchFileCreator() const
{
    // The creator is built anew on each call from both sides' logon options and this program's
    // path.
    return TLogonBatchFileCreator(&m_sourceDB.GetLogon().GetLogonOption(), &m_targetDB.GetLogon().GetLogonOption(),
                                  QCoreApplication::applicationFilePath());
}

void TMainForm::CreateBatchFile() { BatchFileCreator().Show(this); }

void TMainForm::ShowLog()
{
    auto* viewer = new TLogViewerDlg(this);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->SetLogText(QString::fromStdString(DebugLog().Text()));
    viewer->open();
}

void TMainForm::OpenExceptionFile()
{
    const QString file = QString::fromStdString(TApp::ExceptionFileName());
    // If no file exists yet, the user is told its path instead of the file being opened.
    if (!QFileInfo::exists(file)) {
        ShowMessageDlg(this, QMessageBox::Information, "No error has been recorded yet.\n" + file);
        return;
    }
    OpenOrShowLocation(this, QUrl::fromLocalFile(file));
}

}  // namespace corvantis
