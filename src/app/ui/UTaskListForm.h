// "Task Scheduler": the scheduled tasks of a crontab with their schedule, next and last run and the
// status of the last run; new, run now, delete, properties.
#pragma once

#include "app/UCrontab.h"

#include <QDialog>

#include <optional>
#include <vector>

class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;

namespace corvantis {

class TNewTaskWizard;

class TTaskListForm : public QDialog {
    Q_OBJECT
public:
    enum TColumn { NameColumn, ScheduleColumn, NextRunColumn, LastRunColumn, StatusColumn, CreatorColumn };

    // executable: the program's own path, the wizard's default application.
    TTaskListForm(TCronScheduler scheduler, QString executable, QWidget* parent = nullptr);

    // Reads the crontab and the tasks' status files again.
    void Refresh();
    // The wizard without (NewTask) or with a preset application; the list is read again when the
    // wizard was finished. Answers the open wizard.
    TNewTaskWizard* NewTask();
    TNewTaskWizard* NewTaskFor(const QString& batchFile);
    // Starts every selected task now, detached from this program.
    void RunSelected();
    // After the confirmation; a task that cannot be deleted is skipped.
    void DeleteSelected();
    void ShowProperties();

private:
    std::vector<TCronTask> SelectedTasks() const;
    void UpdateButtons();
    void ShowPopup(const QPoint& position);

    TCronScheduler m_scheduler;
    QString m_executable;
    std::vector<TCronTask> m_tasks;   // in the list's order
    QLabel* m_lblHeader = nullptr;
    QTreeWidget* m_lvTasks = nullptr;
    QPushButton* m_btnRun = nullptr;
    QPushButton* m_btnDelete = nullptr;
    QPushButton* m_btnProperties = nullptr;
    QMenu* m_rowMenu = nullptr;
    QMenu* m_listMenu = nullptr;
};

// The crontab the desktop program's task commands work on: the user's own. Tests point it at the
// crontab of a test account (std::nullopt restores the user's).
TCrontab UserCrontab();
void SetUserCrontab(std::optional<TCrontab> crontab);

// The main window's "Scheduled Tasks": the list of UserCrontab(), opened modal to parent's window; it
// frees itself when it closes.
TTaskListForm* ShowTaskList(QWidget* parent);

}  // namespace corvantis
