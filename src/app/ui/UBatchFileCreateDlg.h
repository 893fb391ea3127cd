// "Create Batch File": a shell script that runs a saved session headless, with the logon sections
// written into the session file; it can hand the script on to the task scheduler.
#pragma once

#include "app/UBatchOptions.h"
#include "app/UCrontab.h"

#include <QDialog>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace corvantis {

class TDBLogonOption;
class TTaskListForm;

// The three file boxes and the buttons; the options object decides what is written.
class TBatchFileCreateDlg : public QDialog {
    Q_OBJECT
public:
    // options is owned; scheduler: the crontab "Create && Schedule Task" adds the task to.
    TBatchFileCreateDlg(std::unique_ptr<TBatchOptions> options, TCronScheduler scheduler, QWidget* parent = nullptr);

    // Fills the session box and derives the log and batch names from it (only the extension changes).
    void SetSessionFile(const QString& sessionFile);
    TBatchOptions& Options() const { return *m_options; }
    // After "Create && Schedule Task": the task list that was opened (else null).
    TTaskListForm* TaskList() const { return m_taskList; }

protected:
    QWidget* FileBoxes();
    QLayout* Buttons();

private:
    // Copies the boxes, validates and writes; false (with the message shown) when nothing was written.
    bool CollectAndSave();
    void CreateBatchFile();
    void CreateAndSchedule();

    std::unique_ptr<TBatchOptions> m_options;
    TCronScheduler m_scheduler;
    QLineEdit* m_edSessionFile = nullptr;
    QLineEdit* m_edLogFile = nullptr;
    QLineEdit* m_edBatchFile = nullptr;
    TTaskListForm* m_taskList = nullptr;
};

// Adds the two panels that show which logon options go into the session file (passwords masked).
class TLogonBatchFileCreateDlg : public TBatchFileCreateDlg {
    Q_OBJECT
public:
    // Either option may be null; neither is owned.
    TLogonBatchFileCreateDlg(TDBLogonOption* source, TDBLogonOption* target, QString executable,
                             TCronScheduler scheduler, QWidget* parent = nullptr);

private:
    QWidget* LogonPanel(const char* name, TDBLogonOption* option, const char* role, const char* typeLabel,
                        const char* optionLabel);
};

// Creates the dialog, fills it and opens it (modal to parent's window; it frees itself on close).
class TLogonBatchFileCreator {
public:
    // scheduler: where "Create && Schedule Task" adds the task; by default UserCrontab().
    TLogonBatchFileCreator(TDBLogonOption* source, TDBLogonOption* target, QString executable,
                           std::optional<TCronScheduler> scheduler = std::nullopt);

    TLogonBatchFileCreateDlg* Show(QWidget* parent) const;
    TLogonBatchFileCreateDlg* ShowForSession(QWidget* parent, const QString& sessionFile) const;

private:
    TLogonBatchFileCreateDlg* NewDialog(QWidget* parent) const;

    TDBLogonOption* m_source;
    TDBLogonOption* m_target;
    QString m_executable;
    TCronScheduler m_scheduler;
};

}  // namespace corvantis
