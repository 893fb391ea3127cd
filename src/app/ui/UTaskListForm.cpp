/*
 * Lists a crontab's scheduled tasks and acts on the selected ones. Refresh asks the scheduler for
 * its tasks, stores them in m_tasks and adds one tree row per task in that same order, so a row
 * index also indexes m_tasks; SelectedTasks relies on this. Each action that can change tasks ends
 * in Refresh: an accepted wizard, a closed properties dialog, or a confirmed delete. Run now
 * starts each task's command detached through /bin/sh. A function-local optional holds a crontab
 * that tests can set; ShowTaskList builds a new scheduler from it each time the list opens.
 */
#include "app/ui/UTaskListForm.h"

#include "app/UTaskRunStatus.h"
#include "app/ui/UNewTaskWizard.h"
#include "app/ui/UPropsDlg.h"
#include "app/ui/UTaskDialogs.h"
#include "periphery/UMessageDlg.h"

#include <QCoreApplication>
#include <QFileIconProvider>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <ctime>

namespace corvantis {

namespace {

constexpr int kListWidth = 980;
constexpr int kListHeight = 280;


// Returns the six texts in TColumn order. The next run time is computed only for enabled tasks; a
// disabled task gets TaskTimeText of an empty optional. An enabled startup trigger shows a fixed
// text instead of a time. The last run time comes from the task's status file and is used only if
// that file says the task has run.
QStringList RowTexts(const TCronTask& task)
{
    const TTaskRunStatus status = ReadTaskRunStatus(TaskStatusFileName(task));
    const std::optional<std::time_t> next =
        task.enabled ? NextRunTime(task.trigger, std::time(nullptr)) : std::nullopt;
    QString nextText = Q(TaskTimeText(next));
    if (task.enabled && task.trigger.kind == TTriggerKind::AtStartup)
        nextText = "At system startup";
    return {Q(task.name),
            Q(TriggerText(task.trigger)),
            nextText,
            Q(TaskTimeText(status.hasRun ? std::optional<std::time_t>(status.start) : std::nullopt)),
            Q(TaskStatusText(task, status)),
            Q(task.creator)};
}

}  // namespace

// Refresh runs last because it calls UpdateButtons, which needs m_btnRun, m_btnDelete and
// m_btnProperties to exist.
TTaskListForm::TTaskListForm(TCronScheduler scheduler, QString executable, QWidget* parent)
    : QDialog(parent), m_scheduler(std::move(scheduler)), m_executable(std::move(executable))
{
    setObjectName("TaskListForm");
    setWindowTitle("Task Scheduler");
    m_lblHeader = new QLabel(QString(" Scheduled tasks on %1").arg(QSysInfo::machineHostName()), this);
    m_lblHeader->setObjectName("lblHeader");
    QFont bold = m_lblHeader->font();
    bold.setBold(true);
    m_lblHeader->setFont(bold);

    m_lvTasks = new QTreeWidget(this);
    m_lvTasks->setObjectName("lvTasks");
    m_lvTasks->setHeaderLabels({"Name", "Schedule", "Next Run Time", "Last Run Time", "Status", "Creator"});
    m_lvTasks->setRootIsDecorated(false);
    // Extended selection lets Run and Delete act on several rows; Properties is enabled only when
    // exactly one row is selected.
    m_lvTasks->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lvTasks->setContextMenuPolicy(Qt::CustomContextMenu);
    m_lvTasks->setMinimumSize(kListWidth, kListHeight);
    m_lvTasks->header()->setStretchLastSection(false);
    // Only the Schedule column stretches; Refresh sizes every other column to its contents.
    m_lvTasks->header()->setSectionResizeMode(ScheduleColumn, QHeaderView::Stretch);
    connect(m_lvTasks, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_lvTasks, &QTreeWidget::itemDoubleClicked, this, [this] { ShowProperties(); });
    connect(m_lvTasks, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { ShowPopup(at); });

    const auto newButton = [this](const char* name, const QString& text, auto command) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        // With autoDefault off, a button that merely has focus does not take the Enter key.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, command);
        return button;
    };
    QPushButton* btnNew = newButton("btnNewTask", "&New Task", [this] { NewTask(); });
    m_btnRun = newButton("btnRun", "&Run", [this] { RunSelected(); });
    m_btnDelete = newButton("btnDelete", "&Delete", [this] { DeleteSelected(); });
    m_btnProperties = newButton("btnProperties", "&Properties", [this] { ShowProperties(); });
    QPushButton* btnRefresh = newButton("btnRefresh", "R&efresh", [this] { Refresh(); });
    QPushButton* btnClose = newButton("btnClose", "&Close", [this] { reject(); });

    // There are two context menus: row actions when the right-clicked row is selected, and list
    // actions otherwise (see ShowPopup).
    m_rowMenu = new QMenu(this);
    m_rowMenu->setObjectName("mnuTask");
    m_rowMenu->addAction("Run", this, [this] { RunSelected(); })->setObjectName("mniRun");
    m_rowMenu->addAction("Delete", this, [this] { DeleteSelected(); })->setObjectName("mniDelete");
    m_rowMenu->addAction("Properties", this, [this] { ShowProperties(); })->setObjectName("mniProperties");
    m_listMenu = new QMenu(this);
    m_listMenu->setObjectName("mnuTaskList");
    m_listMenu->addAction("New Task", this, [this] { NewTask(); })->setObjectName("mniNewTask");
    m_listMenu->addAction("Refresh", this, [this] { Refresh(); })->setObjectName("mniRefresh");

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {btnNew, m_btnRun, m_btnDelete, m_btnProperties, btnRefresh})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblHeader);
    layout->addWidget(m_lvTasks, 1);
    layout->addLayout(buttons);
    Refresh();
}

void TTaskListForm::Refresh()
{
    std::vector<TCronTask> tasks;
    // If reading fails, a warning is shown and tasks stays empty, so the list is shown empty.
    try {
        tasks = m_scheduler.Tasks();
    } catch (const std::exception& e) {
        ShowMessageDlg(this, QMessageBox::Warning, QString::fromStdString(e.what()));
    }
    // The selection is saved by name before clear(), because SelectedTasks reads the old rows and
    // m_tasks. After the rebuild, every row whose name matches is selected again.
    QStringList selected;
    for (const TCronTask& task : SelectedTasks())
        selected << Q(task.name);
    m_lvTasks->clear();
    // m_tasks is replaced only after the old selection has been read, and rows are then added in
    // m_tasks order, so row i always shows m_tasks[i].
    m_tasks = std::move(tasks);
    QFileIconProvider icons;
    for (const TCronTask& task : m_tasks) {
        auto* item = new QTreeWidgetItem(m_lvTasks, RowTexts(task));
        const QFileInfo application(Q(task.application));
        // A task whose application file exists shows that file's icon; any other task shows the
        // generic file icon.
        item->setIcon(NameColumn, application.exists() ? icons.icon(application) : icons.icon(QFileIconProvider::File));
        item->setToolTip(ScheduleColumn, Q(CronLine(task)));
        item->setSelected(selected.contains(Q(task.name)));
    }
    for (int column = 0; column < m_lvTasks->columnCount(); ++column)
        if (column != ScheduleColumn)
            m_lvTasks->resizeColumnToContents(column);
    // Called again after the rebuild so the buttons match the restored selection.
    UpdateButtons();
}

// Returns copies of the tasks behind the selected rows; the size check skips any row that has no
// entry in m_tasks.
std::vector<TCronTask> TTaskListForm::SelectedTasks() const
{
    std::vector<TCronTask> tasks;
    for (int row = 0; row < m_lvTasks->topLevelItemCount(); ++row)
        if (m_lvTasks->topLevelItem(row)->isSelected() && static_cast<std::size_t>(row) < m_tasks.size())
            tasks.push_back(m_tasks[static_cast<std::size_t>(row)]);
    return tasks;
}

void TTaskListForm::UpdateButtons()
{
    const std::size_t count = SelectedTasks().size();
    m_btnRun->setEnabled(count > 0);
    m_btnDelete->setEnabled(count > 0);
    // Matches ShowProperties, which does nothing unless exactly one task is selected.
    m_btnProperties->setEnabled(count == 1);
}

TNewTaskWizard* TTaskListForm::NewTask() { return NewTaskFor(QString()); }

TNewTaskWizard* TTaskListForm::NewTaskFor(const QString& batchFile)
{
    auto* wizard = new TNewTaskWizard(m_scheduler, m_executable, batchFile, this);
    // The wizard frees itself when it closes; the returned pointer is valid only until then. Only
    // an accepted wizard refreshes the list, and Cancel leaves it as it is.
    wizard->setAttribute(Qt::WA_DeleteOnClose);
    connect(wizard, &QDialog::accepted, this, [this] { Refresh(); });
    wizard->open();
    return wizard;
}

void TTaskListForm::RunSelected()
{
    // Each task is started on its own; if one fails to start, a warning is shown for it and the
    // remaining tasks are still started.
    for (const TCronTask& task : SelectedTasks()) {
        // The command cron would run, without its guard: "run now" means now.
        if (!QProcess::startDetached("/bin/sh", {"-c", Q(TaskCommand(task))}))
            ShowMessageDlg(this, QMessageBox::Warning, "Cannot start the task " + Q(task.name) + ".");
    }
}

void TTaskListForm::DeleteSelected()
{
    const std::vector<TCronTask> tasks = SelectedTasks();
    if (tasks.empty())
        return;
    // tasks is captured by value, so the delete acts on the selection as it was when the question
    // was asked, even if the list changes while the question is open. The list is refreshed after
    // the loop even when some deletes failed.
    AskQuestion(this, "Are you sure you want to delete the selected task(s)?", [this, tasks] {
        for (const TCronTask& task : tasks) {
            try {
                m_scheduler.Delete(task.name);
            } catch (const std::exception&) {
                // A task that cannot be deleted stays in the list the refresh shows.
            }
        }
        Refresh();
    });
}

void TTaskListForm::ShowProperties()
{
    const std::vector<TCronTask> tasks = SelectedTasks();
    if (tasks.size() != 1)
        return;
    auto* dialog = new TPropsDlg(m_scheduler, tasks.front(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // finished also fires on Cancel, so the list is refreshed however the dialog closes.
    connect(dialog, &QDialog::finished, this, [this] { Refresh(); });
    dialog->open();
}

void TTaskListForm::ShowPopup(const QPoint& position)
{
    QTreeWidgetItem* item = m_lvTasks->itemAt(position);
    // A right-click on an unselected row or on empty space shows the list menu. The row menu's
    // actions work on the whole selection, not only on the clicked row. The position is in
    // viewport coordinates, hence the viewport's mapToGlobal.
    QMenu* menu = item && item->isSelected() ? m_rowMenu : m_listMenu;
    menu->popup(m_lvTasks->viewport()->mapToGlobal(position));
}

namespace {

// The static optional is created on first use; while it is empty, the user's own crontab is used.
std::optional<TCrontab>& CrontabInUse()
{
    static std::optional<TCrontab> crontab;
    return crontab;
}

}  // namespace

// When no crontab has been set, this returns a default-constructed TCrontab.
TCrontab UserCrontab() { return CrontabInUse().value_or(TCrontab()); }

void SetUserCrontab(std::optional<TCrontab> crontab) { CrontabInUse() = std::move(crontab); }

TTaskListForm* ShowTaskList(QWidget* parent)
{
    // The scheduler is built from UserCrontab() on every call, so SetUserCrontab affects only
    // lists opened afterwards.
    auto* form = new TTaskListForm(TCronScheduler(UserCrontab()), QCoreApplication::applicationFilePath(), parent);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->open();
    return form;
}

}  // namespace corvantis
