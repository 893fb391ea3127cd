// Screenshot scenes of batch files and scheduled tasks: the "Create Batch File" dialog, each page of
// the task wizard, the task list with tasks in each status, the properties and the account dialog.
#include "app/UBatchOptions.h"
#include "app/ui/UBatchFileCreateDlg.h"
#include "app/ui/UNewTaskWizard.h"
#include "app/ui/UPropsDlg.h"
#include "app/ui/UTaskListForm.h"
#include "app/ui/UfrmTaskAccount.h"
#include "db/UMysqlDBLogonOption.h"
#include "db/UPostgresDBLogonOption.h"
#include "support/UCronTestUser.h"
#include "ui/UScreenshots.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <ctime>

namespace corvantis::test {

namespace {

// The program path written into the scripts the dialogs show.
constexpr const char* kExecutable = "/usr/local/bin/corvantis";

// Unlike the test helper of the same name, a file that cannot be opened is silently skipped.
void WriteAll(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// Copies one test server's settings into a logon option; the port goes in as text.
void Fill(TDBLogonOption& option, const TServerSettings& server)
{
    option.SetUsername(server.user);
    option.SetPassword(server.password);
    option.SetServer(server.host);
    option.SetPort(std::to_string(server.port));
    option.SetDatabase(server.database);
}

void BatchFileScenes(TScreenshots& shots)
{
    // The directory and the session file in it are removed when the function returns.
    QTemporaryDir dir;
    TPostgresDBLogonOption source;
    Fill(source, shots.Servers().postgres);
    // Set so that the unicode field of the source option label shows a value.
    source.SetUseUnicode("true");
    TMysqlDBLogonOption target;
    Fill(target, shots.Servers().mysql);
    const TLogonBatchFileCreator creator(&source, &target, kExecutable);

    TLogonBatchFileCreateDlg* empty = creator.Show(nullptr);
    ShowSized(*empty);
    shots.Save(*empty, "TLogonBatchFileCreateDlg-empty");
    // OK with no session file raises the refusal box, which SaveMessageBox captures.
    Click(Control<QPushButton>(*empty, "btnOK"));
    shots.SaveMessageBox("MessageDlg", "MessageBox-batch-file-no-session");
    empty->close();

    const QString session = dir.path() + "/Orders nightly.uld";
    WriteAll(session, "[Load]\r\nConvertType=TableToTable\r\n");
    TLogonBatchFileCreateDlg* filled = creator.ShowForSession(nullptr, session);
    ShowSized(*filled);
    shots.Save(*filled, "TLogonBatchFileCreateDlg-for-session");
    filled->close();
}

// Three tasks with a status file each (ran well, failed, not run yet) and a disabled one.
void AddTasks(const TCronScheduler& scheduler, const QString& folder)
{
    // One timestamp feeds the trigger dates and the start and end times of the status files.
    const std::time_t now = std::time(nullptr);
    struct {
        const char* name;
        TTriggerKind kind;
        const char* status;
        bool enabled;
    } kTasks[] = {
        {"Orders nightly", TTriggerKind::Daily, "exit=0", true},
        {"Customers weekly", TTriggerKind::Weekly, "exit=3", true},
        {"Archive at month end", TTriggerKind::Monthly, nullptr, true},
        {"Reload after boot", TTriggerKind::AtStartup, nullptr, false},
    };
    for (const auto& t : kTasks) {
        TCronTask task;
        task.name = t.name;
        task.application = (folder + "/" + t.name + ".sh").toStdString();
        task.creator = CurrentUserName();
        task.enabled = t.enabled;
        task.trigger.kind = t.kind;
        task.trigger.date = LocalDate(now);
        task.trigger.hour = 2;
        task.trigger.minute = 30;
        // Every task gets these weekdays first; monthly tasks have them replaced below, together
        // with kLastWeek as the week.
        task.trigger.weekdays = 2 | 32;
        task.trigger.months = kAllMonths;
        task.trigger.week = t.kind == TTriggerKind::Monthly ? kLastWeek : 0;
        task.trigger.weekdays = t.kind == TTriggerKind::Monthly ? 64 : task.trigger.weekdays;
        scheduler.Save(task);
        // Only the two tasks with a status get a file: start two hours ago, end 200 seconds later
        // (now - 7200 and now - 7000), then the exit line; the others show as never run.
        if (t.status)
            WriteAll(QString::fromStdString(BatchStatusFileName(task.application)),
                     QByteArray("pid=1\nstart=") + QByteArray::number(static_cast<qint64>(now - 7200)) +
                         "\nend=" + QByteArray::number(static_cast<qint64>(now - 7000)) + "\n" + t.status + "\n");
    }
}

void WizardScenes(TScreenshots& shots, TTaskListForm& list, const QString& folder)
{
    // Opens the wizard on the script of "Orders nightly", which AddTasks has already saved.
    TNewTaskWizard* wizard = list.NewTaskFor(folder + "/Orders nightly.sh");
    ShowSized(*wizard);
    shots.Save(*wizard, "TNewTaskWizard-1-custom-data");
    Click(Control<QPushButton>(*wizard, "btnNext"));
    TypeText(Control<QLineEdit>(*wizard, "edTaskName"), "Orders nightly");
    shots.Save(*wizard, "TNewTaskWizard-2-task-name");
    Click(Control<QPushButton>(*wizard, "btnNext"));
    // The name already exists, so Next raises a question box; No keeps the wizard on the name page
    // so the name can be changed.
    shots.SaveMessageBox("QuestionDlg", "MessageBox-task-exists", QMessageBox::No);
    TypeText(Control<QLineEdit>(*wizard, "edTaskName"), "Orders copy");
    const char* kKinds[] = {"once", "daily", "weekly", "monthly"};
    // Rows 0 to 3 are shot as once, daily, weekly and monthly; each goes Next and then Back,
    // except monthly, which stays on its details page for the "the" variant.
    for (int kind = 0; kind < 4; ++kind) {
        Control<QListWidget>(*wizard, "lstTriggerKind")->setCurrentRow(kind);
        Click(Control<QPushButton>(*wizard, "btnNext"));
        shots.Save(*wizard, QString("TNewTaskWizard-3-trigger-details-") + kKinds[kind]);
        if (kind == 3) {
            Click(Control<QRadioButton>(*wizard, "rbThe"));
            Control<QComboBox>(*wizard, "cbWeek")->setCurrentIndex(4);
            shots.Save(*wizard, "TNewTaskWizard-3-trigger-details-monthly-the");
            break;
        }
        Click(Control<QPushButton>(*wizard, "btnBack"));
    }
    // From the monthly details page, two Nexts reach the account page and then the finish page.
    Click(Control<QPushButton>(*wizard, "btnNext"));
    shots.Save(*wizard, "TNewTaskWizard-4-account-info");
    Click(Control<QPushButton>(*wizard, "btnNext"));
    shots.Save(*wizard, "TNewTaskWizard-5-finish");
    Click(Control<QPushButton>(*wizard, "btnCancel"));
}

void TaskScenes(TScreenshots& shots)
{
    const auto crontab = TestCrontab();
    // Without a test crontab only a note goes to stderr and the task scenes are skipped.
    if (!crontab) {
        std::fprintf(stderr, "screenshots: %s; no task list pictures\n", NoCrontabMessage().c_str());
        return;
    }
    QTemporaryDir dir;
    TCrontabGuard guard(*crontab);
    const TCronScheduler scheduler(*crontab);
    AddTasks(scheduler, dir.path());

    TTaskListForm list(scheduler, kExecutable);
    ShowSized(list);
    shots.Save(list, "TTaskListForm-tasks");
    auto* tasks = Control<QTreeWidget>(list, "lvTasks");
    tasks->topLevelItem(1)->setSelected(true);
    shots.Save(list, "TTaskListForm-selected");
    // Delete is answered No, so the tasks remain for the properties and wizard scenes.
    Click(Control<QPushButton>(list, "btnDelete"));
    shots.SaveMessageBox("QuestionDlg", "MessageBox-delete-tasks", QMessageBox::No);

    Click(Control<QPushButton>(list, "btnProperties"));
    // The properties picture is taken only when the dialog was created as a child of the list.
    if (auto* props = list.findChild<TPropsDlg*>()) {
        ShowSized(*props);
        shots.Save(*props, "TPropsDlg-weekly");
        props->reject();
    }
    WizardScenes(shots, list, dir.path());

    // The current user and a different name, so both forms of the account dialog are captured.
    for (const QString& user : {QString::fromStdString(CurrentUserName()), QString("alice")}) {
        TfrmTaskAccount account(user);
        ShowSized(account);
        shots.Save(account, user == "alice" ? "TfrmTaskAccount-user" : "TfrmTaskAccount-current");
    }
}

// Registered at static initialisation under ordered scene names; each lambda only forwards to its
// scene function.
const TScreenshotSceneRegistration batchFile("60-batch-file", [](TScreenshots& shots) { BatchFileScenes(shots); });
const TScreenshotSceneRegistration batchTasks("60-batch-tasks", [](TScreenshots& shots) { TaskScenes(shots); });

}  // namespace

}  // namespace corvantis::test
