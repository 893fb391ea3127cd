// The properties of one scheduled task, reduced to what cron keeps: what it runs, when, and whether
// it is enabled.
#pragma once

#include "app/UCrontab.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace corvantis {

class TTaskTriggerEdit;

class TPropsDlg : public QDialog {
    Q_OBJECT
public:
    TPropsDlg(TCronScheduler scheduler, TCronTask task, QWidget* parent = nullptr);

    // After OK: the task as saved.
    const TCronTask& Task() const { return m_task; }

    void accept() override;

private:
    TCronScheduler m_scheduler;
    TCronTask m_task;
    QLineEdit* m_edApplication = nullptr;
    QLineEdit* m_edParameters = nullptr;
    QLineEdit* m_edWorkingFolder = nullptr;
    QLineEdit* m_edComment = nullptr;
    QCheckBox* m_chkEnabled = nullptr;
    QComboBox* m_cbTriggerKind = nullptr;
    TTaskTriggerEdit* m_triggerEdit = nullptr;
};

}  // namespace corvantis
