// The main window: the interactive run, first show (logon, then the start dialog once), the enabled
// states and the caption before and after logon and logoff, and errors of a window action.
#include "app/UApp.h"
#include "app/UProgramSettings.h"
#include "app/ui/UBatchFileCreateDlg.h"
#include "app/ui/UTaskListForm.h"
#include "base/USettingsStore.h"
#include "db/ui/UDBToDBLogonForm.h"
#include "logon/UDBLogon.h"
#include "logon/UDBObjectFactory.h"
#include "mainui/UDBObjectView.h"
#include "mainui/UGuiRunner.h"
#include "mainui/UMDIPager.h"
#include "mainui/UMainForm.h"
#include "support/UCronTestUser.h"
#include "ui/UUiTestSupport.h"
#include "ui/UUiTests.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace corvantis::test {

namespace {

// Enabled only while logged on.
constexpr const char* kLoggedOnActions[] = {
    "actLogoff", "actTableToTable", "actQueryToTable", "actTablesToTables", "actSimilarTablesTo1Table",
    "actTableToTableSession", "actQueryToTableSession", "actTablesToTablesSession",
    "actSimilarTablesTo1TableSession", "actSourceSqlQuery", "actTargetSqlQuery", "actOpenSourceSqlFile",
    "actOpenTargetSqlFile", "actCreateBatchFile", "actSelectTask"};
// Tests of TMainForm, built on the application singleton inside a fresh TUiTestHome for each test.
// They check enabled states through name lists, the caption, the start dialog, the batch-file
// dialog and the task list. Tests that need the database servers or a crontab use the require
// macros at their start. EndRun tears down in a fixed order: open message boxes, then the window,
// then both factories' logon forms, then the singleton.
constexpr const char* kLoggedOnButtons[] = {"tbImport", "tbSqlQuery", "tbOpenSession", "tbSelectTask"};
// Enabled in both states.
constexpr const char* kAlwaysActions[] = {"actExit", "actDatabaseInformation", "actScheduledTasks", "actShowLog",
                                          "actOpenExceptionFile", "actAbout", "actHelpContent"};

// Any active modal widget that is a QDialog counts as the start dialog. It is null when nothing
// modal is shown, so "no start dialog" checks mean no modal dialog at all.
QWidget* StartDialog() { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); }

}  // namespace

class TMainFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TUiTestHome> m_home;
    std::unique_ptr<TMainForm> m_main;

    void VerifyState(bool loggedOn)
    {
        // Logon is enabled exactly when logged off; each name in the lists must match the state,
        // and its name is the failure message.
        QCOMPARE(m_main->IsLoggedOn(), loggedOn);
        QCOMPARE(m_main->Action("actLogon")->isEnabled(), !loggedOn);
        for (const char* name : kLoggedOnActions)
            QVERIFY2(m_main->Action(name)->isEnabled() == loggedOn, name);
        for (const char* name : kLoggedOnButtons)
            QVERIFY2(Control<QToolButton>(*m_main, name)->isEnabled() == loggedOn, name);
        for (const char* name : kAlwaysActions)
            QVERIFY2(m_main->Action(name)->isEnabled(), name);
        QCOMPARE(Control<QComboBox>(*m_main, "cbbSourceSchema")->isEnabled(), loggedOn);
    }

    // A main window on the application's factories, shown: its first show opens the logon dialog.
    TMainForm& ShowMainForm()
    {
        // Reassigning m_main builds the new window before the old one is freed; the second-run
        // test therefore resets m_main first.
        m_main = std::make_unique<TMainForm>(TCorvantis::Instance("corvantis", {}));
        m_main->show();
        return *m_main;
    }

    void EndRun()
    {
        // Message boxes go first; the logon forms are freed through DBConvertApp only while
        // TApp::Exists, and the singleton is destroyed last.
        CloseMessageBoxes();
        m_main.reset();
        if (TApp::Exists()) {
            DBConvertApp().SourceDBFactory()->GetLogon().FreeLogonForm();
            DBConvertApp().TargetDBFactory()->GetLogon().FreeLogonForm();
        }
        TCorvantis::Destroy();
    }

private slots:
    // Runs before every test, so each test starts with its own TUiTestHome.
    void init() { m_home = std::make_unique<TUiTestHome>(); }

    void cleanup()
    {
        EndRun();
        // The home is freed only after EndRun has torn down the window and the application.
        m_home.reset();
    }

    void theInteractiveRunShowsTheLogonDialogAndReportsErrors()
    {
        // A recent connection that cannot be read: loading it fails while the window is built.
        TSettingsStore().WriteString("Software\\Quorvane\\MysqlList\\broken", "Port", "not a number");
        TCorvantis& app = TCorvantis::Instance("/usr/bin/corvantis", {});
        // With no arguments after the program path, the run is interactive.
        QVERIFY(!app.IsCommandLineMode());
        QString title;
        QString logonTitle;
        QString error;
        bool guiMode = false;
        // A zero timer fires once the runner's event loop is running. It records the values by
        // reference, then rejects the logon and closes the window so that Run returns.
        QTimer::singleShot(0, [&] {
            TMainForm* form = nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* main = qobject_cast<TMainForm*>(widget); main && main->isVisible())
                    form = main;
            }
            // With no visible main window the strings stay empty, so the comparisons after Run
            // fail.
            if (!form)
                return;
            if (QMessageBox* box = WaitForMessageBox("ErrorMessageDlg"))
                error = AnswerMessageBox(box);
            (void)QTest::qWaitFor([form] { return form->LogonForm().isVisible(); }, 5000);
            title = form->windowTitle();
            logonTitle = form->LogonForm().isVisible() ? form->LogonForm().windowTitle() : QString();
            guiMode = IsGuiMode();
            form->LogonForm().reject();
            form->close();
        });
        // The runner shows the main window and runs the loop; Run must then return 0.
        app.SetGuiRunner([](TApp& self) { return ShowMainWindowAndRun(self); });
        QCOMPARE(app.Run(), 0);
        QCOMPARE(title, QString("Corvantis"));
        QCOMPARE(logonTitle, QString("Corvantis Logon"));
        QVERIFY(guiMode);
        // Either the bad value or the key name may appear, since the exact wording of the error is
        // not fixed.
        QVERIFY2(error.contains("not a number") || error.contains("Port"), qPrintable(error));
        QFile report(QString::fromStdString(TApp::ExceptionFileName()));
        QVERIFY(report.open(QIODevice::ReadOnly));
        // The same error text must also be written to the exception file.
        QVERIFY(QString::fromUtf8(report.readAll()).contains(error));
    }

    void logonAndLogoffSwitchTheStatesAndTheCaption()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        const TUiServers servers = *UiServers();
        TMainForm& main = ShowMainForm();
        QTRY_VERIFY(main.LogonForm().isVisible());
        QCOMPARE(main.windowTitle(), QString("Corvantis"));
        VerifyState(false);
        QVERIFY(Control<QTabBar>(main, "pgcChild")->isHidden());

        LogOnBothSides(main.LogonForm(), servers);
        Click(Control<QPushButton>(main.LogonForm(), "btConnect"));
        // The first logon of a run brings up the start dialog.
        QTRY_VERIFY(StartDialog() && StartDialog()->windowTitle() == "Start a task - Corvantis");
        StartDialog()->close();
        VerifyState(true);
        // Builds user@host:port:database, for example "u@h:5432:d" for user u, host h, port 5432
        // and database d.
        const auto describe = [](const TServerSettings& s) {
            return QString::fromStdString(s.user + "@" + s.host + ":" + std::to_string(s.port) + ":" + s.database);
        };
        QCOMPARE(main.windowTitle(), "Corvantis -- Source PostgreSQL: " + describe(servers.postgres) +
                                         "  Target MySQL: " + describe(servers.mysql));
        const auto* sheets = Control<QTabWidget>(main, "pgDBs");
        QCOMPARE(sheets->tabText(0), QString("PostgreSQL (Source)"));
        QCOMPARE(sheets->tabText(1), QString("MySQL (Target)"));

        // Two children are open before logoff, so logoff must close them and hide the strip.
        for (const QString caption : {"Source PostgreSQL: Query", "Target MySQL: Query"})
            main.Pager().OpenChild([] { return new QPlainTextEdit; }, caption);
        QVERIFY(!Control<QTabBar>(main, "pgcChild")->isHidden());

        Click(Control<QToolButton>(main, "tbLogoff"));
        QTRY_VERIFY(!main.IsLoggedOn());
        VerifyState(false);
        QCOMPARE(main.windowTitle(), QString("Corvantis -- Not Logged On"));
        QCOMPARE(main.Pager().Count(), 0);
        QVERIFY(Control<QTabBar>(main, "pgcChild")->isHidden());
        QVERIFY(!DBConvertApp().SourceDBFactory()->GetLogon().IsConnected());
        QVERIFY(!DBConvertApp().TargetDBFactory()->GetLogon().IsConnected());

        // Logging on again opens the dialog again, and no start dialog.
        Click(Control<QToolButton>(main, "tbLogon"));
        QTRY_VERIFY(main.LogonForm().isVisible());
        LogOnBothSides(main.LogonForm(), servers);
        Click(Control<QPushButton>(main.LogonForm(), "btConnect"));
        QTRY_VERIFY(main.IsLoggedOn());
        // Gives any start dialog 100 ms to appear; a second logon in the same run must not show
        // it.
        QTest::qWait(100);
        QVERIFY(!StartDialog());
    }

    void theStartDialogShowsOncePerRunUnlessSwitchedOff()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        const TUiServers servers = *UiServers();
        TMainForm& main = ShowMainForm();
        QTRY_VERIFY(main.LogonForm().isVisible());
        LogOnBothSides(main.LogonForm(), servers);
        Click(Control<QPushButton>(main.LogonForm(), "btConnect"));
        QTRY_VERIFY(StartDialog());
        // "Do not show on start", ticked in the dialog, holds from the next run on.
        SetChecked(Control<QCheckBox>(*StartDialog(), "chkNotShowOnStart"), true);
        // Ticking the box writes "-1" to the settings at once, before the dialog is closed.
        QCOMPARE(TSettingsStore().ReadString(kProgramKey, "NotShowLaunch"), std::string("-1"));
        Click(Control<QPushButton>(*StartDialog(), "btnClose"));
        QTRY_VERIFY(!StartDialog());

        main.hide();
        // Showing the window again in the same run must not bring the start dialog back.
        main.show();
        QTest::qWait(100);
        QVERIFY(!StartDialog());

        // The next run: both sides still connected, the window opens without logon and without
        // the start dialog; Select Task still brings it.
        m_main.reset();
        TMainForm& next = ShowMainForm();
        QTRY_VERIFY(next.IsLoggedOn());
        QTest::qWait(100);
        QVERIFY(!next.LogonForm().isVisible());
        QVERIFY(!StartDialog());
        Click(Control<QToolButton>(next, "tbSelectTask"));
        QTRY_VERIFY(StartDialog());
        QVERIFY(Control<QCheckBox>(*StartDialog(), "chkNotShowOnStart")->isChecked());
        StartDialog()->close();
        // Closes the connections this test opened; EndRun frees only the logon forms.
        DBConvertApp().SourceDBFactory()->GetLogon().Disconnect();
        DBConvertApp().TargetDBFactory()->GetLogon().Disconnect();
    }

    // "Create Batch File" opens the dialog with empty boxes over the logon options of both sides.
    void createBatchFileOpensTheDialog()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        TMainForm& main = ShowMainForm();
        LogOnMainForm(main, *UiServers());
        QVERIFY(main.Action("actCreateBatchFile")->isEnabled());
        main.Action("actCreateBatchFile")->trigger();
        // The dialog is looked up as a child of the main window.
        auto* dialog = main.findChild<TLogonBatchFileCreateDlg*>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QString("Create Batch File"));
        QCOMPARE(Control<QLabel>(*dialog, "lblSourceType")->text(), QString("PostgreSQL (Source DB)"));
        QCOMPARE(Control<QLabel>(*dialog, "lblTargetType")->text(), QString("Mysql (Target DB)"));
        QVERIFY(Control<QLineEdit>(*dialog, "edSessionFile")->text().isEmpty());
        dialog->reject();
        DBConvertApp().SourceDBFactory()->GetLogon().Disconnect();
        DBConvertApp().TargetDBFactory()->GetLogon().Disconnect();
    }

    // "Scheduled Tasks" opens the task list (here over the test account's crontab).
    void scheduledTasksOpensTheTaskList()
    {
        CORVANTIS_UI_REQUIRE_CRONTAB();
        SetUserCrontab(*TestCrontab());
        TMainForm& main = ShowMainForm();
        QTRY_VERIFY(main.LogonForm().isVisible());
        main.LogonForm().reject();
        main.Action("actScheduledTasks")->trigger();
        auto* list = main.findChild<TTaskListForm*>();
        // The crontab is reset before the checks, so a failing QVERIFY, which returns early, still
        // leaves it restored.
        SetUserCrontab(std::nullopt);
        QVERIFY(list);
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->windowTitle(), QString("Task Scheduler"));
        list->close();
    }
};

// Registers the class as one of the UI tests.
CORVANTIS_UI_TEST(TMainFormTest);

}  // namespace corvantis::test

#include "UMainFormTest.moc"
