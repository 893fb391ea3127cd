// The logon dialog of both databases: its pages and captions, Ok only with both sides connected, the
// recent connections chosen again at the next start, and its help.
#include "app/UApp.h"
#include "base/USettingsStore.h"
#include "db/ui/UDBLogonForm.h"
#include "db/ui/UDBToDBLogonForm.h"
#include "logon/UDBLogon.h"
#include "logon/UDBObjectFactory.h"
#include "periphery/UShellOpen.h"
#include "ui/UUiTestSupport.h"
#include "ui/UUiTests.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace corvantis::test {

// Each test opens the logon dialog on the application instance. cleanup ends the run, so the next
// test starts with a new application object.
class TDBToDBLogonFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TUiTestHome> m_home;
    // Owned here so that EndRun can destroy the dialog before the application object whose
    // factories it was built from.
    std::unique_ptr<TDBToDBLogonForm> m_dialog;

    // Builds the dialog from the application's source and target factories. open() shows it
    // without blocking, so the test can go on driving it.
    TDBToDBLogonForm& OpenDialog()
    {
        TDBConvertApp& app = TCorvantis::Instance("corvantis", {});
        m_dialog = std::make_unique<TDBToDBLogonForm>(*app.SourceDBFactory(), *app.TargetDBFactory());
        m_dialog->open();
        return *m_dialog;
    }

    // The end of a run: the dialog, then the application object, as the program ends.
    void EndRun()
    {
        // Any message box still open is closed before the dialog is destroyed.
        CloseMessageBoxes();
        m_dialog.reset();
        // The logon forms are freed only while the application object exists. Destroy is called in
        // either case.
        if (TApp::Exists()) {
            DBConvertApp().SourceDBFactory()->GetLogon().FreeLogonForm();
            DBConvertApp().TargetDBFactory()->GetLogon().FreeLogonForm();
        }
        TCorvantis::Destroy();
    }

private slots:
    void init() { m_home = std::make_unique<TUiTestHome>(); }

    void cleanup()
    {
        EndRun();
        // Restores the default URL opener, which the help test replaces.
        SetUrlOpener({});
        m_home.reset();
    }

    void thePagesCarryTheProvidersAndSides()
    {
        TDBToDBLogonForm& dialog = OpenDialog();
        QCOMPARE(dialog.windowTitle(), QString("Corvantis Logon"));
        const auto* pages = Control<QTabWidget>(dialog, "pgcDB");
        QCOMPARE(pages->tabText(0), QString("PostgreSQL (Source)"));
        QCOMPARE(pages->widget(0)->objectName(), QString("tsSource"));
        QCOMPARE(pages->tabText(1), QString("MySQL (Target)"));
        QCOMPARE(pages->widget(1)->objectName(), QString("tsDest"));
        QVERIFY(dialog.SourceForm().parentWidget() == pages->widget(0));
        QVERIFY(dialog.TargetForm().parentWidget() == pages->widget(1));
        // The source form runs in multi-logon mode inside the combined dialog.
        QCOMPARE(dialog.SourceForm().FormUseMode(), TFormUseMode::fumMultiLogon);
        QCOMPARE(Control<QPushButton>(dialog, "btConnect")->text(), QString("Ok"));
        QVERIFY(Control<QPushButton>(dialog, "btConnect")->isDefault());
        // For Cancel and Help, only their presence is looked up.
        Control<QPushButton>(dialog, "btCancel");
        Control<QPushButton>(dialog, "btnHelp");
    }

    // Walks Ok through each missing side in turn: nothing connected, only the source, a failed
    // target, then both sides connected.
    void okClosesOnlyWhenBothSidesAreConnected()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        const TUiServers servers = *UiServers();
        TDBToDBLogonForm& dialog = OpenDialog();
        auto* ok = Control<QPushButton>(dialog, "btConnect");
        auto* pages = Control<QTabWidget>(dialog, "pgcDB");

        // Starting on the target page shows that Ok turns to the source page when the source is
        // missing.
        ChooseTab(pages, 1);
        Click(ok);
        QCOMPARE(AnswerMessageBox(WaitForMessageBox("MessageDlg")), QString("Please log on to source PostgreSQL"));
        QCOMPARE(pages->currentIndex(), 0);

        FillPostgresLogon(dialog.SourceForm(), servers.postgres);
        QCOMPARE(ConnectAndWait(dialog.SourceForm()), QString("Connected."));
        Click(ok);
        QCOMPARE(AnswerMessageBox(WaitForMessageBox("MessageDlg")), QString("Please log on to target MySQL"));
        // With the source connected, Ok turns to the target page, and the dialog stays open.
        QCOMPARE(pages->currentIndex(), 1);
        QVERIFY(dialog.isVisible());

        // With a wrong password, the form reports Cannot Connect, an error box carries the
        // server's refusal, and Ok still refuses to close.
        FillMysqlLogon(dialog.TargetForm(), servers.mysql, QString("not the password"));
        QCOMPARE(ConnectAndWait(dialog.TargetForm()), QString("Cannot Connect."));
        QVERIFY(AnswerMessageBox(WaitForMessageBox("ErrorMessageDlg")).contains("Access denied"));
        Click(ok);
        QCOMPARE(AnswerMessageBox(WaitForMessageBox("MessageDlg")), QString("Please log on to target MySQL"));

        FillMysqlLogon(dialog.TargetForm(), servers.mysql);
        QCOMPARE(ConnectAndWait(dialog.TargetForm()), QString("Connected."));
        Click(ok);
        // The dialog hides after the click. QTRY_VERIFY polls until it is gone, and only then is
        // the result checked.
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void theRecentConnectionsAreChosenAtTheNextStart()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        const TUiServers servers = *UiServers();
        // A connection used earlier, so that the list holds more than the one of this run.
        TSettingsStore store;
        store.WriteString("Software\\Quorvane\\MysqlList\\someone@elsewhere:3306:other", "Port", "3306");
        store.WriteString("Software\\Quorvane\\MysqlList\\someone@elsewhere:3306:other", "Server", "elsewhere");

        LogOnBothSides(OpenDialog(), servers);
        // Each entry is named user@host:port:database, rebuilt here from the server settings.
        const QString source = QString::fromStdString(servers.postgres.user + "@" + servers.postgres.host + ":" +
                                                      std::to_string(servers.postgres.port) + ":" +
                                                      servers.postgres.database);
        const QString target = QString::fromStdString(servers.mysql.user + "@" + servers.mysql.host + ":" +
                                                      std::to_string(servers.mysql.port) + ":" + servers.mysql.database);
        // The last-used entry of each side is stored under its own provider's list key.
        QCOMPARE(QString::fromStdString(store.ReadString("Software\\Quorvane\\PostgresList", "LastSourceServer")), source);
        QCOMPARE(QString::fromStdString(store.ReadString("Software\\Quorvane\\MysqlList", "LastDestServer")), target);
        // Ends the run as the program would, so the next OpenDialog has only the stored settings
        // to go on.
        EndRun();

        TDBToDBLogonForm& next = OpenDialog();
        QCOMPARE(Control<QComboBox>(next.SourceForm(), "cbbRecentDatabases")->currentText(), source);
        QCOMPARE(Control<QComboBox>(next.TargetForm(), "cbbRecentDatabases")->currentText(), target);
        // Two entries: the one written above and this run's connection.
        QCOMPARE(Control<QComboBox>(next.TargetForm(), "cbbRecentDatabases")->count(), 2);
        // The chosen recent entry also fills the port and user fields.
        QCOMPARE(Control<QLineEdit>(next.TargetForm(), "edPort")->text(), QString::number(servers.mysql.port));
        QCOMPARE(Control<QLineEdit>(next.SourceForm(), "edUsername")->text(),
                 QString::fromStdString(servers.postgres.user));
        // Only the choice is restored at the next start: no connection is made.
        QCOMPARE(Control<QLabel>(next.SourceForm(), "lblConnect")->text(), QString("Not Connected."));
    }

    void helpOpensThePageOfTheChosenSide()
    {
        QList<QUrl> opened;
        // Records each URL instead of opening it. cleanup restores the default opener.
        SetUrlOpener([&opened](const QUrl& url) {
            opened.append(url);
            return true;
        });
        TDBToDBLogonForm& dialog = OpenDialog();
        ChooseTab(Control<QTabWidget>(dialog, "pgcDB"), 1);
        Click(Control<QPushButton>(dialog, "btnHelp"));
        QCOMPARE(opened.size(), 1);
        // With the MySQL page chosen, the help is the MySQL logon page, opened as a local file.
        QVERIFY(opened[0].toLocalFile().endsWith("/logon/mysql_logon.html"));
    }
};

CORVANTIS_UI_TEST(TDBToDBLogonFormTest);

}  // namespace corvantis::test

#include "UDBToDBLogonFormTest.moc"
