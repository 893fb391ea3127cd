// "Create Batch File": the logon panels with masked passwords, the names derived from a session file,
// the refusals that keep what was typed, the script and logon sections written by OK, and the hand-over
// of the script to the task wizard.
#include "app/UBatchOptions.h"
#include "app/ui/UBatchFileCreateDlg.h"
#include "app/ui/UNewTaskWizard.h"
#include "app/ui/UTaskListForm.h"
#include "base/UMyIniFile.h"
#include "db/UMysqlDBLogonOption.h"
#include "db/UPostgresDBLogonOption.h"
#include "periphery/UShellOpen.h"
#include "support/UCronTestUser.h"
#include "ui/UUiTestSupport.h"
#include "ui/UUiTests.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace corvantis::test {

namespace {

// Handed to every creator, and part of the expected script text in okWritesTheScriptAndOpensIt.
constexpr const char* kExecutable = "/opt/corvantis/bin/corvantis";

// Gives an empty array when the file cannot be opened, so a check against expected content fails
// instead of throwing.
QByteArray ReadAll(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    // A failed QVERIFY here returns only from WriteAll; the calling test goes on and fails at its
    // own checks.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

}  // namespace

// init gives each test a fresh home directory, fresh logon options and a recording URL opener, and
// cleanup tears them down.
class TBatchFileCreateDlgTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TUiTestHome> m_home;
    // Owned here and passed to each creator as raw pointers, so they must outlive every dialog
    // shown in a test.
    std::unique_ptr<TPostgresDBLogonOption> m_source;
    std::unique_ptr<TMysqlDBLogonOption> m_target;
    // URLs the dialog asks to open, recorded instead of launched.
    QList<QUrl> m_opened;

    TLogonBatchFileCreator Creator(std::optional<TCronScheduler> scheduler = std::nullopt)
    {
        return TLogonBatchFileCreator(m_source.get(), m_target.get(), kExecutable, std::move(scheduler));
    }

    // Writes a minimal CRLF session file in the home directory and returns its full path.
    QString SessionFile(const QString& name)
    {
        const QString file = m_home->Path() + "/" + name;
        WriteAll(file, "[Load]\r\nConvertType=TableToTable\r\n");
        return file;
    }

private slots:
    void init()
    {
        m_home = std::make_unique<TUiTestHome>();
        m_source = std::make_unique<TPostgresDBLogonOption>();
        m_source->SetUsername("pg user");
        // The quote, space and dollar sign in the password test the masking in the option labels
        // and its absence from the script.
        m_source->SetPassword("p\"w d$");
        m_source->SetServer("db1");
        m_source->SetPort("5432");
        m_source->SetDatabase("shop");
        // The target gets no database, unlike the source.
        m_target = std::make_unique<TMysqlDBLogonOption>();
        m_target->SetUsername("my");
        m_target->SetPassword("secret");
        m_target->SetServer("db2");
        m_target->SetPort("3306");
        m_opened.clear();
        // Opening a URL only records it and reports success.
        SetUrlOpener([this](const QUrl& url) {
            m_opened << url;
            return true;
        });
    }

    void cleanup()
    {
        // Message boxes are answered first, so no modal loop is left running when the dialogs are
        // closed.
        CloseMessageBoxes();
        SetUrlOpener({});
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(widget))
                widget->close();
        // Runs the pending deferred deletes so the closed dialogs are destroyed before m_home is
        // removed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_home.reset();
    }

    void controlsCarryTheirNamesAndLabels()
    {
        auto* dialog = Creator().Show(nullptr);
        QCOMPARE(dialog->windowTitle(), QString("Create Batch File"));
        const std::pair<const char*, const char*> kBoxes[] = {
            {"edSessionFile", "&Session File"}, {"edLogFile", "&Log File"}, {"edBatchFile", "&Batch File"}};
        for (const auto& [name, text] : kBoxes) {
            // Each edit must have a label whose buddy is that edit and whose text carries the
            // mnemonic, and it must start empty.
            auto* edit = Control<QLineEdit>(*dialog, name);
            bool labelled = false;
            for (QLabel* label : dialog->findChildren<QLabel*>())
                labelled = labelled || (label->buddy() == edit && label->text() == text);
            QVERIFY2(labelled, name);
            QVERIFY(edit->text().isEmpty());
        }
        QCOMPARE(Control<QPushButton>(*dialog, "btnOK")->text(), QString("OK"));
        // "&&" is the escaped form of a literal ampersand in button text.
        QCOMPARE(Control<QPushButton>(*dialog, "btnCreateSchedule")->text(), QString("Create && Schedule Task"));
        // The result is unused; only the lookup of btnCancel is exercised.
        Control<QPushButton>(*dialog, "btnCancel");
    }

    // The option strings show six asterisks for the password, whatever it holds.
    void logonPanelsMaskThePasswords()
    {
        auto* dialog = Creator().Show(nullptr);
        QCOMPARE(Control<QLabel>(*dialog, "lblSourceType")->text(), QString("PostgreSQL (Source DB)"));
        QCOMPARE(Control<QLabel>(*dialog, "lblTargetType")->text(), QString("Mysql (Target DB)"));
        QCOMPARE(Control<QLabel>(*dialog, "lblSourceOption")->text(),
                 QString("postgres_username=\"pg user\" postgres_password=\"******\" postgres_server=\"db1\" "
                         "postgres_database=\"shop\" postgres_port=\"5432\" postgres_unicode=\"\""));
        const QString target = Control<QLabel>(*dialog, "lblTargetOption")->text();
        QVERIFY2(target.contains("mysql_password=\"******\"") && !target.contains("secret"), qPrintable(target));

        // A creator with null options leaves the type and option labels empty.
        auto* empty = TLogonBatchFileCreator(nullptr, nullptr, kExecutable).Show(nullptr);
        QVERIFY(Control<QLabel>(*empty, "lblSourceType")->text().isEmpty());
        QVERIFY(Control<QLabel>(*empty, "lblTargetOption")->text().isEmpty());
    }

    void sessionFileGivesTheOtherNames()
    {
        // The directory is named a.uld: only the file's own extension is replaced, giving
        // .../a.uld/b.log and .../a.uld/b.sh.
        const QString session = m_home->Path() + "/a.uld/b.uld";
        auto* dialog = Creator().ShowForSession(nullptr, session);
        QCOMPARE(Control<QLineEdit>(*dialog, "edSessionFile")->text(), session);
        QCOMPARE(Control<QLineEdit>(*dialog, "edLogFile")->text(), m_home->Path() + "/a.uld/b.log");
        QCOMPARE(Control<QLineEdit>(*dialog, "edBatchFile")->text(), m_home->Path() + "/a.uld/b.sh");
    }

    // A refused name keeps the dialog and what was typed; nothing is written.
    void refusalKeepsTheDialog()
    {
        const QString session = SessionFile("s.uld");
        auto* dialog = Creator().ShowForSession(nullptr, session);
        Control<QLineEdit>(*dialog, "edLogFile")->clear();
        // With the log name cleared, OK must stop at "Please enter log file name.", keep the
        // dialog and the typed session path, write no script and leave the session file byte for
        // byte.
        Click(Control<QPushButton>(*dialog, "btnOK"));
        QMessageBox* box = WaitForMessageBox("MessageDlg");
        QVERIFY(box);
        QCOMPARE(AnswerMessageBox(box), QString("Please enter log file name."));
        QVERIFY(dialog->isVisible());
        QCOMPARE(Control<QLineEdit>(*dialog, "edSessionFile")->text(), session);
        QVERIFY(!QFile::exists(m_home->Path() + "/s.sh"));
        QCOMPARE(ReadAll(session), QByteArray("[Load]\r\nConvertType=TableToTable\r\n"));

        // Changed after the dialog is shown; the refusal on the next click shows that the options
        // are read at click time, after the log name passes.
        m_source->SetPassword("");
        Control<QLineEdit>(*dialog, "edLogFile")->setText(m_home->Path() + "/s.log");
        Click(Control<QPushButton>(*dialog, "btnCreateSchedule"));
        box = WaitForMessageBox("MessageDlg");
        QVERIFY(box);
        QCOMPARE(AnswerMessageBox(box), QString("Please enter Password."));
        QVERIFY(dialog->isVisible());
        QVERIFY(!QFile::exists(m_home->Path() + "/s.sh"));
    }

    // OK writes script and logon sections, says so and opens the script; doing it again replaces both.
    void okWritesTheScriptAndOpensIt()
    {
        // Spaces and single quotes in the name test the quoting of paths in the script.
        const QString session = SessionFile("my jobs 'x'.uld");
        const QString script = m_home->Path() + "/my jobs 'x'.sh";
        // A longer existing script must be replaced entirely, since the text read back must equal
        // BatchScriptText exactly.
        WriteAll(script, QByteArray(5000, '#'));
        // Two rounds with different source servers: the second run overwrites both the script and
        // the SourceDB section, so Server always equals the current round's value.
        for (const char* server : {"db1", "db9"}) {
            m_source->SetServer(server);
            auto* dialog = Creator().ShowForSession(nullptr, session);
            Click(Control<QPushButton>(*dialog, "btnOK"));
            QMessageBox* box = WaitForMessageBox("MessageDlg");
            QVERIFY(box);
            QCOMPARE(AnswerMessageBox(box), "File " + script + " Created.");
            // Waits because the opener may be called after the message box returns.
            QTRY_COMPARE(m_opened.size(), 1);
            QCOMPARE(m_opened.takeFirst(), QUrl::fromLocalFile(script));
            QCOMPARE(ReadAll(script).toStdString(),
                     BatchScriptText(kExecutable, "session", session.toStdString(),
                                     (m_home->Path() + "/my jobs 'x'.log").toStdString(), script.toStdString()));
            QVERIFY(!ReadAll(script).contains("secret"));
            // The session file holds logon data, so group and other read bits must both be clear.
            QCOMPARE(QFile::permissions(session) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
            QCOMPARE(TIniFile(session.toStdString()).ReadString("SourceDB", "Server", ""), std::string(server));
            QVERIFY(!ReadAll(session).contains("secret"));
        }
    }

    // "Create && Schedule Task" writes the script and opens the wizard on it over the task list.
    void scheduleHandsTheScriptToTheWizard()
    {
        CORVANTIS_UI_REQUIRE_CRONTAB();
        const TCrontab crontab = *TestCrontab();
        TCrontabGuard guard(crontab);
        const QString session = SessionFile("nightly.uld");
        auto* dialog = Creator(TCronScheduler(crontab)).ShowForSession(nullptr, session);
        Click(Control<QPushButton>(*dialog, "btnCreateSchedule"));
        TTaskListForm* list = dialog->TaskList();
        QVERIFY(list);
        QTRY_VERIFY(!dialog->isVisible());
        auto* wizard = list->findChild<TNewTaskWizard*>();
        QVERIFY(wizard);
        const QString script = m_home->Path() + "/nightly.sh";
        QVERIFY(QFile::exists(script));
        QCOMPARE(Control<QLineEdit>(*wizard, "edApplication")->text(), script);
        Click(Control<QPushButton>(*wizard, "btnNext"));
        TypeText(Control<QLineEdit>(*wizard, "edTaskName"), "Nightly orders");
        // The row index of the trigger list is taken as the TTriggerKind value.
        Control<QListWidget>(*wizard, "lstTriggerKind")->setCurrentRow(static_cast<int>(TTriggerKind::AtStartup));
        Click(Control<QPushButton>(*wizard, "btnNext"));
        Click(Control<QPushButton>(*wizard, "btnNext"));
        Click(Control<QPushButton>(*wizard, "btnFinish"));
        QTRY_VERIFY(!wizard->isVisible());
        const auto task = TCronScheduler(crontab).Find("Nightly orders");
        QVERIFY(task);
        QCOMPARE(QString::fromStdString(task->application), script);
        QVERIFY(task->nameArgument);
        // The crontab line must run the quoted script through /bin/sh with the quoted task name as
        // its argument.
        QVERIFY(QString::fromStdString(crontab.Read())
                    .contains("@reboot /bin/sh '" + script + "' 'Nightly orders'\n"));
    }
};

CORVANTIS_UI_TEST(TBatchFileCreateDlgTest);

}  // namespace corvantis::test

#include "UBatchFileCreateDlgTest.moc"
