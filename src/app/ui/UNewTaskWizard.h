// The scheduled task wizard: what to run, the task's name and trigger kind, the trigger's details,
// the account whose crontab holds it, and a last look before the task is saved.
#pragma once

#include "app/UCrontab.h"

#include <QWizard>

class QLabel;
class QLineEdit;
class QListWidget;

namespace corvantis {

class TTaskTriggerEdit;

class TNewTaskWizard : public QWizard {
    Q_OBJECT
public:
    enum TPage { CustomDataPage, TaskNamePage, TriggerDetailsPage, AccountInfoPage, FinishPage };

    // executable: the program's own path (its tasks get no task name as last argument);
    // application: the preset application (a batch file), "" for the program itself.
    TNewTaskWizard(TCronScheduler scheduler, QString executable, QString application, QWidget* parent = nullptr);

    // After Finish: the task as saved.
    const TCronTask& CreatedTask() const { return m_task; }

    int nextId() const override;
    bool validateCurrentPage() override;
    void accept() override;

private:
    QWizardPage* BuildCustomDataPage(const QString& application);
    QWizardPage* BuildTaskNamePage();
    QWizardPage* BuildTriggerDetailsPage();
    QWizardPage* BuildAccountInfoPage();
    QWizardPage* BuildFinishPage();
    bool LeaveCustomData();
    bool LeaveTaskName();
    bool LeaveTriggerDetails();
    bool LeaveAccountInfo();
    bool Refuse(const QString& message);
    TCronScheduler SchedulerOfAccount() const;
    TTriggerKind ChosenKind() const;

    TCronScheduler m_scheduler;
    QString m_executable;
    TCronTask m_task;
    QString m_replaceConfirmed;   // the existing task the user agreed to replace
    QLineEdit* m_edApplication = nullptr;
    QLineEdit* m_edParameters = nullptr;
    QLineEdit* m_edWorkingFolder = nullptr;
    QLineEdit* m_edComment = nullptr;
    QLineEdit* m_edCreator = nullptr;
    QLineEdit* m_edTaskName = nullptr;
    QListWidget* m_lstTriggerKind = nullptr;
    TTaskTriggerEdit* m_triggerEdit = nullptr;
    QLineEdit* m_edUserName = nullptr;
    QLineEdit* m_edPassword = nullptr;
    QLabel* m_lblTaskName = nullptr;
    QLabel* m_lblSchedule = nullptr;
};

}  // namespace corvantis
