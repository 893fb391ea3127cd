// The task wizard, the task list, the properties and the account dialog over the crontab of the
// test account: each trigger kind created through the wizard and compared by the crontab's text,
// a replaced name after the question, a weekly trigger without a weekday kept on its page,
// deleting after the confirmation, and a task disabled in its properties.
#include "app/UCrontab.h"
#include "app/ui/UNewTaskWizard.h"
#include "app/ui/UPropsDlg.h"
#include "app/ui/UTaskListForm.h"
#include "app/ui/UTaskTriggerEdit.h"
#include "app/ui/UfrmTaskAccount.h"
#include "support/UCronTestUser.h"
#include "ui/UUiTestSupport.h"
#include "ui/UUiTests.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QtTest>

#include <memory>
#include <optional>

namespace corvantis::test {

namespace {

// Lines the application does not own, with a comment, a variable, trailing spaces and an escaped
// percent; init writes them, and each test compares the crontab against these exact bytes.
constexpr const char* kForeign = "# kept as it is\nMAILTO=\"\"\n*/10 * * * * /usr/bin/true   \\% x\n";
// Passed to the list form; the wizard opened by NewTask shows it in its application field.
constexpr const char* kExecutable = "/opt/corvantis/bin/corvantis";
// The script path holds a space, so the created cron line must quote it.
constexpr const char* kScript = "/jobs/daily orders.sh";

QPushButton* WizardButton(TNewTaskWizard& wizard, const char* name) { return Control<QPushButton>(wizard, name); }

}  // namespace

// Each test slot runs between init and cleanup, so every test starts from a fresh home folder, a
// crontab holding only kForeign and no list form.
class TTaskSchedulerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TUiTestHome> m_home;
    // Empty when TestCrontab gives no crontab; init then creates no guard and writes nothing.
    std::optional<TCrontab> m_crontab;
    std::unique_ptr<TCrontabGuard> m_guard;
    // Replaced by each OpenList call; dropping the old form destroys it.
    std::unique_ptr<TTaskListForm> m_list;

    TTaskListForm& OpenList()
    {
        // The list works through a TCronScheduler on the same crontab the tests read back, so its
        // writes show up in m_crontab->Read().
        m_list = std::make_unique<TTaskListForm>(TCronScheduler(*m_crontab), kExecutable);
        m_list->show();
        return *m_list;
    }

    // The wizard on the script, through its first page, with the name typed and the kind chosen.
    TNewTaskWizard* WizardAtNamePage(const QString& name, TTriggerKind kind)
    {
        TNewTaskWizard* wizard = m_list->NewTaskFor(kScript);
        Click(WizardButton(*wizard, "btnNext"));
        TypeText(Control<QLineEdit>(*wizard, "edTaskName"), name);
        // The kind's enum value is used as the row, so TTriggerKind must follow the order of the
        // list entries that wizardPagesInOrder checks.
        Control<QListWidget>(*wizard, "lstTriggerKind")->setCurrentRow(static_cast<int>(kind));
        return wizard;
    }

    // An exact match on the name column; null when no row has that name, which the tests use to
    // prove a deletion.
    QTreeWidgetItem* Row(const QString& name)
    {
        auto* list = Control<QTreeWidget>(*m_list, "lvTasks");
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            if (list->topLevelItem(row)->text(TTaskListForm::NameColumn) == name)
                return list->topLevelItem(row);
        return nullptr;
    }

    void Select(const QString& name)
    {
        auto* list = Control<QTreeWidget>(*m_list, "lvTasks");
        // Clearing first leaves only the clicked row selected, so Delete and Properties act on
        // that one task; a failing QVERIFY returns from this helper, not from the calling test.
        list->clearSelection();
        QTreeWidgetItem* item = Row(name);
        QVERIFY(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }

private slots:
    void init()
    {
        m_home = std::make_unique<TUiTestHome>();
        m_crontab = TestCrontab();
        if (m_crontab) {
            // The guard is built before kForeign is written over the crontab.
            m_guard = std::make_unique<TCrontabGuard>(*m_crontab);
            m_crontab->Write(kForeign);
        }
    }

    void cleanup()
    {
        // Open boxes are closed first, then the objects are dropped in the reverse order of
        // creation, the guard before the crontab it was built from.
        CloseMessageBoxes();
        m_list.reset();
        m_guard.reset();
        m_crontab.reset();
        m_home.reset();
    }

    void wizardPagesInOrder()
    {
        CORVANTIS_UI_REQUIRE_CRONTAB();
        OpenList();
        TNewTaskWizard* wizard = m_list->NewTask();
        QCOMPARE(wizard->windowTitle(), QString("Scheduled task wizard"));
        QCOMPARE(Control<QLineEdit>(*wizard, "edApplication")->text(), QString(kExecutable));
        QCOMPARE(Control<QLineEdit>(*wizard, "edCreator")->text(), QString::fromStdString(CurrentUserName()));
        QVERIFY(!WizardButton(*wizard, "btnBack")->isEnabled());
        QCOMPARE(wizard->currentPage()->title(), QString("Custom Data"));
        Click(WizardButton(*wizard, "btnNext"));
        QCOMPARE(wizard->currentPage()->title(), QString("Task Name"));
        auto* kinds = Control<QListWidget>(*wizard, "lstTriggerKind");
        QStringList texts;
        for (int i = 0; i < kinds->count(); ++i)
            texts << kinds->item(i)->text();
        QCOMPARE(texts, QStringList({"One time only", "Daily", "Weekly", "Monthly", "Wen my computer starts"}));
        QCOMPARE(kinds->currentRow(), 0);
        // Next stays disabled on the name page until a name is typed.
        QVERIFY(!WizardButton(*wizard, "btnNext")->isEnabled());
        TypeText(Control<QLineEdit>(*wizard, "edTaskName"), "x");
        QVERIFY(WizardButton(*wizard, "btnNext")->isEnabled());
        Click(WizardButton(*wizard, "btnNext"));
        QCOMPARE(wizard->currentPage()->title(), QString("Trigger Details"));
        Click(WizardButton(*wizard, "btnNext"));
        QCOMPARE(wizard->currentPage()->title(), QString("Account Info"));
        QCOMPARE(Control<QLineEdit>(*wizard, "edUserName")->text(), QString::fromStdString(m_crontab->OwnerName()));
        Click(WizardButton(*wizard, "btnNext"));
        QCOMPARE(wizard->currentPage()->title(), QString("Finish"));
        QVERIFY(WizardButton(*wizard, "btnFinish")->isVisible());
        QCOMPARE(WizardButton(*wizard, "btnFinish")->text(), QString("&Finish"));
        Click(WizardButton(*wizard, "btnCancel"));
        QCOMPARE(m_crontab->Read(), std::string(kForeign));   // cancelled: nothing written
    }

    // Each kind through the wizard: the crontab holds exactly the foreign lines and the task, the
    // list shows it; deleting after the confirmation leaves the foreign lines alone.
    void everyKindCreatedListedAndDeleted()
    {
        CORVANTIS_UI_REQUIRE_CRONTAB();
        OpenList();
        // All five kinds, 0 to 4; each name carries quotes and a dollar sign, so kind 1 gives Task
        // 1 'q' $x, which must end the cron line as 'Task 1 '\''q'\'' $x'.
        for (int kind = 0; kind < 5; ++kind) {
            const QString name = QString("Task %1 'q' $x").arg(kind);
            TNewTaskWizard* wizard = WizardAtNamePage(name, static_cast<TTriggerKind>(kind));
            Click(WizardButton(*wizard, "btnNext"));
            // The startup kind skips the Trigger Details page and goes straight to Account Info.
            if (kind != static_cast<int>(TTriggerKind::AtStartup)) {
                QCOMPARE(wizard->currentPage()->title(), QString("Trigger Details"));
                // Every time edit is set to 4:45, so the hour check below holds whichever edit the
                // chosen kind shows.
                for (QTimeEdit* time : wizard->findChildren<QTimeEdit*>())
                    time->setTime(QTime(4, 45));
                if (kind == static_cast<int>(TTriggerKind::Monthly)) {
                    Click(Control<QRadioButton>(*wizard, "rbThe"));
                    Control<QComboBox>(*wizard, "cbWeek")->setCurrentIndex(4);
                }
                Click(WizardButton(*wizard, "btnNext"));
            }
            QCOMPARE(wizard->currentPage()->title(), QString("Account Info"));
            Click(WizardButton(*wizard, "btnNext"));
            QCOMPARE(Control<QLabel>(*wizard, "lblTaskName")->text(), name);
            // The schedule text is taken from the finish page before Finish, to be compared with
            // the list's schedule column.
            const QString schedule = Control<QLabel>(*wizard, "lblSchedule")->text();
            Click(WizardButton(*wizard, "btnFinish"));
            QTRY_VERIFY(!wizard->isVisible());

            const TCronTask task = wizard->CreatedTask();
            QCOMPARE(static_cast<int>(task.trigger.kind), kind);
            if (kind != static_cast<int>(TTriggerKind::AtStartup))
                QCOMPARE(task.trigger.hour, 4);
            // The task is appended after the foreign lines as a marker line and a cron line, each
            // ending in a newline, with nothing else added.
            QCOMPARE(m_crontab->Read(), std::string(kForeign) + MarkerLine(task) + "\n" + CronLine(task) + "\n");
            QVERIFY(CronLine(task).ends_with("/bin/sh '/jobs/daily orders.sh' 'Task " + std::to_string(kind) +
                                             " '\\''q'\\'' $x'"));
            QTreeWidgetItem* row = Row(name);
            QVERIFY(row);
            QCOMPARE(row->text(TTaskListForm::ScheduleColumn), schedule);
            QCOMPARE(row->text(TTaskListForm::LastRunColumn), QString("Never"));
            QCOMPARE(row->text(TTaskListForm::StatusColumn), QString("Has not run"));
            QCOMPARE(row->text(TTaskListForm::CreatorColumn), QString::fromStdString(CurrentUserName()));

            Select(name);
            Click(Control<QPushButton>(*m_list, "btnDelete"));
            QMessageBox* box = WaitForMessageBox("QuestionDlg");
            QVERIFY(box);
            QCOMPARE(AnswerMessageBox(box, QMessageBox::Yes),
                     QString("Are you sure you want to delete the selected task(s)?"));
            // After Yes the crontab is back to kForeign byte for byte, so both the marker line and
            // the cron line are gone.
            QCOMPARE(m_crontab->Read(), std::string(kForeign));
            QVERIFY(!Row(name));
        }
    }

    // An existing name asks; No stays on the page, Yes replaces the task where it stands.
    void existingNameIsReplacedAfterTheQuestion()
    {
        CORVANTIS_UI_REQUIRE_CRONTAB();
        OpenList();
        TCronTask old;
        old.name = "Nightly";
        old.application = "/old.sh";
        old.trigger.kind = TTriggerKind::AtStartup;
        TCronScheduler(*m_crontab).Save(old);
        // A line after the old task lets the test check that the replacement takes the old task's
        // place and does not go to the end.
        m_crontab->Write(m_crontab->Read() + "@hourly /bin/true\n");

        // The name differs from Nightly only in case, and the question is still expected.
        TNewTaskWizard* wizard = WizardAtNamePage("nightly", TTriggerKind::AtStartup);
        Click(WizardButton(*wizard, "btnNext"));
        QMessageBox* box = WaitForMessageBox("QuestionDlg");
        QVERIFY(box);
        QCOMPARE(AnswerMessageBox(box, QMessageBox::No),
                 QString("A task with the name nightly already exists.  Do you want to replace it?"));
        QCOMPARE(wizard->currentPage()->title(), QString("Task Name"));

        Click(WizardButton(*wizard, "btnNext"));
        box = WaitForMessageBox("QuestionDlg");
        QVERIFY(box);
        AnswerMessageBox(box, QMessageBox::Yes);
        // The page changes only after the box closes, so the title is polled.
        QTRY_COMPARE(wizard->currentPage()->title(), QString("Account Info"));
        Click(WizardButton(*wizard, "btnNext"));
        Click(WizardButton(*wizard, "btnFinish"));
        QTRY_VERIFY(!wizard->isVisible());
        const TCronTask task = wizard->CreatedTask();
        QCOMPARE(m_crontab->Read(),
                 std::string(kForeign) + MarkerLine(task) + "\n" + CronLine(task) + "\n@hourly /bin/true\n");
    }

    void weeklyWithoutWeekdayStaysOnTheDetailsPage()
    {
        CORVANTIS_UI_REQUIRE_CRONTAB();
        OpenList();
        TNewTaskWizard* wizard = WizardAtNamePage("weekly", TTriggerKind::Weekly);
        Click(WizardButton(*wizard, "btnNext"));
        // Every weekday box in the weekly panel is cleared, to reach the state the check refuses.
        for (QCheckBox* day : Control<QWidget>(*wizard, "pnlWeekly")->findChildren<QCheckBox*>())
            SetChecked(day, false);
        Click(WizardButton(*wizard, "btnNext"));
        QMessageBox* box = WaitForMessageBox("MessageDlg");
        QVERIFY(box);
        QCOMPARE(AnswerMessageBox(box), QString("Please select at least one day of the week."));
        QCOMPARE(wizard->currentPage()->title(), QString("Trigger Details"));
        SetChecked(Control<QCheckBox>(*wizard, "chkWednesday"), true);
        TypeNumber(Control<QSpinBox>(*wizard, "seWeeks"), 2);
        Click(WizardButton(*wizard, "btnNext"));
        QCOMPARE(wizard->currentPage()->title(), QString("Account Info"));
        // CreatedTask already holds the trigger once the details page is passed, before Finish; 8
        // is the weekday value the test expects for Wednesday alone.
        QCOMPARE(wizard->CreatedTask().trigger.weekdays, 8);
        QCOMPARE(wizard->CreatedTask().trigger.interval, 2);
        Click(WizardButton(*wizard, "btnCancel"));
        QCOMPARE(m_crontab->Read(), std::string(kForeign));
    }

    // Properties: disabled, the line is commented out and the list says so; the name is kept.
    void propertiesDisableATask()
    {
        CORVANTIS_UI_REQUIRE_CRONTAB();
        TCronTask task;
        task.name = "props";
        task.application = kScript;
        task.trigger.kind = TTriggerKind::Daily;
        // The date is fixed, so the expected line built by CronLine below does not depend on the
        // day the test runs.
        task.trigger.date = {2026, 1, 1};
        task.trigger.hour = 3;
        TCronScheduler(*m_crontab).Save(task);
        OpenList();
        Select("props");
        QVERIFY(Control<QPushButton>(*m_list, "btnProperties")->isEnabled());
        Click(Control<QPushButton>(*m_list, "btnProperties"));
        auto* dialog = m_list->findChild<TPropsDlg*>();
        QVERIFY(dialog);
        QCOMPARE(Control<QLineEdit>(*dialog, "edApplication")->text(), QString(kScript));
        // Index 1 is Daily, the same position Daily has in the wizard's kind list.
        QCOMPARE(Control<QComboBox>(*dialog, "cbTriggerKind")->currentIndex(), 1);
        SetChecked(Control<QCheckBox>(*dialog, "chkEnabled"), false);
        Control<QTimeEdit>(*dialog, "tmDailyStart")->setTime(QTime(5, 6));
        Click(Control<QPushButton>(*dialog, "btnOK"));
        // The local task is changed the same way as in the dialog, so MarkerLine and CronLine
        // build the text the dialog should have written.
        task.enabled = false;
        task.trigger.hour = 5;
        task.trigger.minute = 6;
        QCOMPARE(m_crontab->Read(), std::string(kForeign) + MarkerLine(task) + "\n" + CronLine(task) + "\n");
        QVERIFY(CronLine(task).starts_with("# "));
        QTRY_COMPARE(Row("props")->text(TTaskListForm::StatusColumn), QString("Disabled"));
        // A disabled task shows Never as its next run.
        QCOMPARE(Row("props")->text(TTaskListForm::NextRunColumn), QString("Never"));
    }

    void listButtonsAndMenus()
    {
        CORVANTIS_UI_REQUIRE_CRONTAB();
        OpenList();
        QCOMPARE(m_list->windowTitle(), QString("Task Scheduler"));
        QVERIFY(Control<QLabel>(*m_list, "lblHeader")->text().startsWith(" Scheduled tasks on "));
        auto* list = Control<QTreeWidget>(*m_list, "lvTasks");
        QStringList headers;
        for (int i = 0; i < list->columnCount(); ++i)
            headers << list->headerItem()->text(i);
        QCOMPARE(headers, QStringList({"Name", "Schedule", "Next Run Time", "Last Run Time", "Status", "Creator"}));
        // With no row selected, the row buttons start disabled while the list-wide buttons are
        // enabled.
        for (const char* name : {"btnRun", "btnDelete", "btnProperties"})
            QVERIFY2(!Control<QPushButton>(*m_list, name)->isEnabled(), name);
        for (const char* name : {"btnNewTask", "btnRefresh", "btnClose"})
            QVERIFY2(Control<QPushButton>(*m_list, name)->isEnabled(), name);
        QStringList rowEntries, listEntries;
        for (QAction* action : Control<QMenu>(*m_list, "mnuTask")->actions())
            rowEntries << action->text();
        for (QAction* action : Control<QMenu>(*m_list, "mnuTaskList")->actions())
            listEntries << action->text();
        QCOMPARE(rowEntries, QStringList({"Run", "Delete", "Properties"}));
        QCOMPARE(listEntries, QStringList({"New Task", "Refresh"}));
    }

    // SYSTEM (root's crontab) is ticked for root and can be changed only by root; ticked, the
    // dialog answers no user name.
    void accountDialog()
    {
        // Root, SYSTEM and the empty name all tick the system box and only alice does not; the box
        // is enabled only when the test runs as root, and UserName is empty whenever the box is
        // ticked.
        for (const QString& user : {QString("root"), QString("SYSTEM"), QString(), QString("alice")}) {
            TfrmTaskAccount dialog(user);
            QCOMPARE(dialog.windowTitle(), QString("Task Account Details"));
            auto* system = Control<QCheckBox>(dialog, "chkSystemAccount");
            QCOMPARE(system->text(), QString("Use SYSTEM &account (admin rights required!)"));
            QCOMPARE(system->isChecked(), user != "alice");
            QCOMPARE(system->isEnabled(), RunningAsRoot());
            QCOMPARE(dialog.UserName(), user == "alice" ? user : QString());
        }
    }
};

CORVANTIS_UI_TEST(TTaskSchedulerTest);

}  // namespace corvantis::test

#include "UTaskSchedulerTest.moc"
