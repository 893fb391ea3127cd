// "Task Account Details": whose crontab holds a task. Cron runs a task as the crontab's owner and
// needs no password; the SYSTEM account is root's crontab, which only root may write.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace corvantis {

class TfrmTaskAccount : public QDialog {
    Q_OBJECT
public:
    // userName: the task's account; SYSTEM is ticked for "", "root" and "system" (any case).
    explicit TfrmTaskAccount(const QString& userName, QWidget* parent = nullptr);

    // "" when SYSTEM is ticked.
    QString UserName() const;

private:
    void UpdateState();

    QLineEdit* m_edUserName = nullptr;
    QLineEdit* m_edPassword = nullptr;
    QCheckBox* m_chkShowPassword = nullptr;
    QCheckBox* m_chkSystemAccount = nullptr;
};

}  // namespace corvantis
