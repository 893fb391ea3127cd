// End to end: a table session saved by the conversion wizard through "Save && Make Batch File", its
// script made by "Create Batch File", a task created for it through the task wizard and started with
// the task list's Run: the rows arrive, the status file records the exit code and the list shows the
// last run and its status. A script whose logon fails shows the headless run's exit code.
#include "app/UBatchOptions.h"
#include "app/UConvertSession.h"
#include "app/UDBToDBSessionObjectFactory.h"
#include "app/UTaskRunStatus.h"
#include "app/ui/UBatchFileCreateDlg.h"
#include "app/ui/UNewTaskWizard.h"
#include "app/ui/UTaskListForm.h"
#include "base/URttiUtil.h"
#include "base/USettingsStore.h"
#include "db/UMysqlDBLogonOption.h"
#include "db/UPostgresDBLogonOption.h"
#include "db/UUniQuery.h"
#include "options/UProcessObjects.h"
#include "support/UCronTestUser.h"
#include "support/UTestDatabases.h"
#include "ui/UUiTestSupport.h"
#include "ui/UUiTests.h"
#include "ui/UWizardTestSupport.h"
#include "wizard/UConvertWizard.h"
#include "wizard/UWizardDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>
#include <string>

namespace corvantis::test {

class TBatchRunTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TUiTestHome> m_home;
    std::unique_ptr<TTestDatabases> m_databases;
    std::optional<TCrontab> m_crontab;
    std::unique_ptr<TCrontabGuard> m_guard;
    std::unique_ptr<TDBToDBSessionObjectFactory> m_factory;
    std::unique_ptr<TSettingsStore> m_store;
    std::unique_ptr<TTaskListForm> m_list;

    template <class TOption>
    std::unique_ptr<TOption> Logon(const TServerSettings& server)
    {
        auto option = std::make_unique<TOption>();
        option->SetUsername(server.user);
        option->SetPassword(server.password);
        option->SetServer(server.host);
        option->SetPort(std::to_string(server.port));
        option->SetDatabase(server.database);
        return option;
    }

    // A table session as the session manager saves it (loaded from its text, saved to a new file).
    QString SaveSession(const QString& name)
    {
        const std::string schema = m_databases->Name();
        const std::string text = "[Load]\r\nConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
                                 "SourceSchema=" + schema + "\r\nSourceTable=people\r\nDestSchema=" + schema +
                                 "\r\nDestTable=people\r\nLoadType=1\r\nErrorsToAllow=0\r\n";
        const QString draft = m_home->Path() + "/draft.uld";
        QFile file(draft);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(QByteArray::fromStdString(text));
        file.close();
        auto session = CheckedCast<TConvertSession>(m_factory->LoadSession(draft.toStdString()), draft.toStdString(),
                                                    "TConvertSession");
        const QString saved = m_home->Path() + "/" + name;
        session->SaveToFile(saved.toStdString());
        return saved;
    }

    // A table session through the conversion wizard of a logged-on main window, saved with
    // "Save && Make Batch File"; answers the batch-file dialog that opens on it.
    TLogonBatchFileCreateDlg* SaveThroughWizard(TMainForm& main, const QString& name)
    {
        const QString schema = QString::fromStdString(m_databases->Name());
        TConvertWizard* wizard = TriggerWizard(main, "actTableToTable");
        ChooseItem(Control<QComboBox>(*wizard->CurrentPage(), "cbbSourceSchema"), schema);
        ChooseItem(Control<QComboBox>(*wizard->CurrentPage(), "cbbSourceTable"), "people");
        ClickPage(*wizard, "btnNext");
        ChooseItem(Control<QComboBox>(*wizard->CurrentPage(), "cbbDestSchema"), schema);
        ChooseItem(Control<QComboBox>(*wizard->CurrentPage(), "cbbDestTable"), "people");
        ClickPage(*wizard, "btnNext");
        ClickPage(*wizard, "btnNext");
        SaveSessionThroughDialog(*wizard, name, "btnSaveAndMakeBatch");
        return WaitForBatchDialog();
    }

    // "Create && Schedule Task", then the wizard with a task that runs at startup (it never comes
    // round during the test); answers the script.
    QString ScheduleSession(TLogonBatchFileCreateDlg* dialog, const QString& taskName)
    {
        Click(Control<QPushButton>(*dialog, "btnCreateSchedule"));
        TTaskListForm* list = dialog->TaskList();
        if (!list)
            return {};
        auto* wizard = list->findChild<TNewTaskWizard*>();
        Click(Control<QPushButton>(*wizard, "btnNext"));
        TypeText(Control<QLineEdit>(*wizard, "edTaskName"), taskName);
        Control<QListWidget>(*wizard, "lstTriggerKind")->setCurrentRow(static_cast<int>(TTriggerKind::AtStartup));
        Click(Control<QPushButton>(*wizard, "btnNext"));
        Click(Control<QPushButton>(*wizard, "btnNext"));
        Click(Control<QPushButton>(*wizard, "btnFinish"));
        list->close();
        return Control<QLineEdit>(*wizard, "edApplication")->text();
    }

    // Selects the task in a fresh list, runs it and waits until its status file has the end.
    QTreeWidgetItem* RunAndWait(const QString& taskName, const QString& script)
    {
        m_list = std::make_unique<TTaskListForm>(TCronScheduler(*m_crontab), CORVANTIS_EXE);
        m_list->show();
        auto* list = Control<QTreeWidget>(*m_list, "lvTasks");
        const auto items = list->findItems(taskName, Qt::MatchExactly, TTaskListForm::NameColumn);
        if (items.size() != 1)
            return nullptr;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
        Click(Control<QPushButton>(*m_list, "btnRun"));
        const std::string status = BatchStatusFileName(script.toStdString());
        WaitUntil([&] { return ReadTaskRunStatus(status).end.has_value(); }, "the end of the run", 120000);
        Click(Control<QPushButton>(*m_list, "btnRefresh"));
        return list->findItems(taskName, Qt::MatchExactly, TTaskListForm::NameColumn).value(0);
    }

private slots:
    void init()
    {
        m_home = std::make_unique<TUiTestHome>();
        m_factory = std::make_unique<TDBToDBSessionObjectFactory>();
        m_store = std::make_unique<TSettingsStore>((m_home->Path() + "/settings.ini").toStdString());
        PublishProcessObjects({m_factory.get()});
        TTaskSession::SetSettingsStore(m_store.get());
    }

    void cleanup()
    {
        CloseMessageBoxes();
        m_list.reset();
        m_guard.reset();
        SetUserCrontab(std::nullopt);
        m_crontab.reset();
        m_databases.reset();
        TTaskSession::SetSettingsStore(nullptr);
        PublishProcessObjects({});
        m_store.reset();
        m_factory.reset();
        m_home.reset();
    }

    void scheduledSessionRunsAndReportsItsExitCode()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        CORVANTIS_UI_REQUIRE_CRONTAB();
        const TUiServers servers = *UiServers();
        m_crontab = TestCrontab();
        m_guard = std::make_unique<TCrontabGuard>(*m_crontab);
        m_databases = std::make_unique<TTestDatabases>();
        const std::string schema = m_databases->Name();
        auto pg = ConnectTestServer("PostgreSQL", servers.postgres);
        pg->ExecSQL("create table " + schema + ".people (id int primary key, name varchar(40))");
        pg->ExecSQL("insert into " + schema + ".people select g, 'name ''' || g from generate_series(1, 25) g");
        auto my = ConnectTestServer("MySQL", servers.mysql);
        my->ExecSQL("create table " + schema + ".people (id int primary key, name varchar(40))");

        // Saved before the application object of the main window takes over the process-wide objects.
        const QString badSession = SaveSession("bad logon.uld");
        SetUserCrontab(*m_crontab);
        QString script;
        {
            TLoggedOnMain main(servers);
            TLogonBatchFileCreateDlg* dialog = SaveThroughWizard(main.Main(), "people copy");
            const QString session = m_home->Path() + "/documents/Corvantis/people_copy.uld";
            QCOMPARE(Control<QLineEdit>(*dialog, "edSessionFile")->text(), session);
            // The running program is the test program: the script is to start corvantis itself.
            dialog->Options().SetExecutable(CORVANTIS_EXE);
            script = ScheduleSession(dialog, "people copy");
        }
        QCOMPARE(script, m_home->Path() + "/documents/Corvantis/people_copy.sh");

        QTreeWidgetItem* row = RunAndWait("people copy", script);
        QVERIFY(row);
        const TTaskRunStatus status = ReadTaskRunStatus(BatchStatusFileName(script.toStdString()));
        QCOMPARE(status.exitCode, 0);
        QCOMPARE(row->text(TTaskListForm::StatusColumn), QString("Ready"));
        QCOMPARE(row->text(TTaskListForm::LastRunColumn), QString::fromStdString(LocalTimeText(status.start)));
        TUniQuery count(my.get());
        count.SetSQL("select count(*) from " + schema + ".people");
        count.Open();
        QCOMPARE(count.Field(0).AsLargeInt(), 25LL);
        QVERIFY(QFile::exists(m_home->Path() + "/documents/Corvantis/people_copy.log"));

        // A wrong password in the logon section: the headless run's exit code 3, shown as such.
        auto source = Logon<TPostgresDBLogonOption>(servers.postgres);
        auto target = Logon<TMysqlDBLogonOption>(servers.mysql);
        target->SetPassword("not the password");
        const TLogonBatchFileCreator creator(source.get(), target.get(), CORVANTIS_EXE);
        const QString bad = ScheduleSession(creator.ShowForSession(nullptr, badSession), "bad logon");
        row = RunAndWait("bad logon", bad);
        QVERIFY(row);
        QCOMPARE(row->text(TTaskListForm::StatusColumn), QString("Failed (exit code 3)"));
    }
};

CORVANTIS_UI_TEST(TBatchRunTest);

}  // namespace corvantis::test

#include "UBatchRunTest.moc"
