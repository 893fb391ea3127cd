/*
 * Builds a five-page wizard that collects one cron task and saves it into the crontab of the
 * chosen account. The constructor registers each page under its TPage id, and QWizard's default
 * page order follows those ids. When the user presses Next or Finish, validateCurrentPage runs the
 * current page's Leave method. That method copies the page's fields into m_task only if its checks
 * pass; otherwise Refuse shows a warning and the wizard stays on the page. nextId skips the
 * trigger details page for a startup task, and accept saves m_task through SchedulerOfAccount.
 */
#include "app/ui/UNewTaskWizard.h"

#include "app/ui/UfrmTaskAccount.h"
#include "app/ui/UTaskDialogs.h"
#include "app/ui/UTaskTriggerEdit.h"
#include "base/UErrors.h"
#include "periphery/UMessageDlg.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvantis {

namespace {


// The buddy makes the label's & mnemonic move focus to that widget. The label gets its parent when
// the layout that receives it is installed on the page.
QLabel* NewBuddyLabel(const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

// A page whose Next is enabled while its box is not empty.
class TRequiredTextPage : public QWizardPage {
public:
    using QWizardPage::QWizardPage;
    // Tracks one edit; its textChanged makes QWizard ask isComplete again, so the Next and Finish
    // buttons follow the box as the user types.
    void Require(QLineEdit* edit)
    {
        m_required = edit;
        connect(edit, &QLineEdit::textChanged, this, &QWizardPage::completeChanged);
    }
    // Without a required edit the page is always complete. A box holding only blanks counts as
    // filled here; the page's Leave method trims it.
    bool isComplete() const override { return !m_required || !m_required->text().isEmpty(); }

private:
    QLineEdit* m_required = nullptr;
};

// Every widget gets an object name so that it can be found with findChild.
QLineEdit* NewEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

}  // namespace

// With NoBackButtonOnStartPage off, Back is shown, disabled, on the first page. An empty
// application presets the box with the program's own executable.
TNewTaskWizard::TNewTaskWizard(TCronScheduler scheduler, QString executable, QString application, QWidget* parent)
    : QWizard(parent), m_scheduler(std::move(scheduler)), m_executable(std::move(executable))
{
    setObjectName("NewTaskWizard");
    setWindowTitle("Scheduled task wizard");
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage, false);
    setButtonText(QWizard::FinishButton, "&Finish");
    button(QWizard::NextButton)->setObjectName("btnNext");
    button(QWizard::BackButton)->setObjectName("btnBack");
    button(QWizard::FinishButton)->setObjectName("btnFinish");
    button(QWizard::CancelButton)->setObjectName("btnCancel");
    setPage(CustomDataPage, BuildCustomDataPage(application.isEmpty() ? m_executable : application));
    setPage(TaskNamePage, BuildTaskNamePage());
    setPage(TriggerDetailsPage, BuildTriggerDetailsPage());
    setPage(AccountInfoPage, BuildAccountInfoPage());
    setPage(FinishPage, BuildFinishPage());
    setStartId(CustomDataPage);
}

QWizardPage* TNewTaskWizard::BuildCustomDataPage(const QString& application)
{
    auto* page = new QWizardPage(this);
    page->setObjectName("pgCustomData");
    page->setTitle("Custom Data");
    page->setSubTitle("What the task runs.");
    // NewFileBox stores its line edit through the last argument, so m_edApplication is usable only
    // after this call.
    QWidget* applicationBox = NewFileBox(page, "edApplication", "Shell scripts (*.sh);;All files (*)", false,
                                         &m_edApplication);
    m_edApplication->setText(application);
    m_edParameters = NewEdit(page, "edParameters");
    m_edWorkingFolder = NewEdit(page, "edWorkingFolder");
    m_edComment = NewEdit(page, "edComment");
    m_edCreator = NewEdit(page, "edCreator");
    // The creator box starts with the name of the user running the program.
    m_edCreator->setText(Q(CurrentUserName()));
    auto* form = new QFormLayout(page);
    form->addRow(NewBuddyLabel("&Application:", m_edApplication), applicationBox);
    form->addRow(NewBuddyLabel("&Parameters:", m_edParameters), m_edParameters);
    form->addRow(NewBuddyLabel("&Working folder:", m_edWorkingFolder), m_edWorkingFolder);
    form->addRow(NewBuddyLabel("C&omment:", m_edComment), m_edComment);
    form->addRow(NewBuddyLabel("&Creator:", m_edCreator), m_edCreator);
    return page;
}

QWizardPage* TNewTaskWizard::BuildTaskNamePage()
{
    auto* page = new TRequiredTextPage(this);
    page->setObjectName("pgTaskName");
    page->setTitle("Task Name");
    page->setSubTitle("Type a name for this task, and choose when it runs.");
    m_edTaskName = NewEdit(page, "edTaskName");
    // Next stays disabled while the name box is empty.
    page->Require(m_edTaskName);
    m_lstTriggerKind = new QListWidget(page);
    m_lstTriggerKind->setObjectName("lstTriggerKind");
    // The rows follow kTriggerKindTexts, and ChosenKind turns a row number straight into a
    // TTriggerKind, so the texts must be listed in enum order.
    for (const char* text : kTriggerKindTexts)
        m_lstTriggerKind->addItem(text);
    // Starts with the first kind selected, so a row is chosen from the start.
    m_lstTriggerKind->setCurrentRow(0);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(NewBuddyLabel("Task &name:", m_edTaskName));
    layout->addWidget(m_edTaskName);
    layout->addWidget(NewBuddyLabel("Perform this &task:", m_lstTriggerKind));
    layout->addWidget(m_lstTriggerKind);
    return page;
}

QWizardPage* TNewTaskWizard::BuildTriggerDetailsPage()
{
    auto* page = new QWizardPage(this);
    page->setObjectName("pgTriggerDetails");
    page->setTitle("Trigger Details");
    page->setSubTitle("Select the time and day you want this task to start.");
    m_triggerEdit = new TTaskTriggerEdit(page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_triggerEdit);
    return page;
}

QWizardPage* TNewTaskWizard::BuildAccountInfoPage()
{
    auto* page = new TRequiredTextPage(this);
    page->setObjectName("pgAccountInfo");
    page->setTitle("Account Info");
    page->setSubTitle("The task runs as this user, from the user's crontab.");
    m_edUserName = NewEdit(page, "edUserName");
    // Starts with the owner of the scheduler's crontab; Require keeps Next disabled while the box
    // is empty.
    m_edUserName->setText(Q(m_scheduler.Crontab().OwnerName()));
    page->Require(m_edUserName);
    m_edPassword = NewEdit(page, "edPassword");
    m_edPassword->setEchoMode(QLineEdit::Password);
    // The password box stays disabled and is never read.
    m_edPassword->setEnabled(false);
    m_edPassword->setPlaceholderText("not needed: cron runs tasks without one");
    auto* account = new QPushButton("A&ccount...", page);
    account->setObjectName("btnAccount");
    // open() shows the account dialog without blocking, and the accepted slot copies the result
    // back. An empty user name from the dialog becomes "root".
    connect(account, &QPushButton::clicked, this, [this] {
        auto* dialog = new TfrmTaskAccount(m_edUserName->text(), this);
        connect(dialog, &QDialog::accepted, this, [this, dialog] {
            m_edUserName->setText(dialog->UserName().isEmpty() ? "root" : dialog->UserName());
        });
        dialog->open();
    });
    auto* form = new QFormLayout(page);
    form->addRow(NewBuddyLabel("&User name:", m_edUserName), m_edUserName);
    form->addRow(NewBuddyLabel("Pass&word:", m_edPassword), m_edPassword);
    auto* accountRow = new QHBoxLayout;
    accountRow->addWidget(account);
    accountRow->addStretch(1);
    form->addRow(QString(), accountRow);
    return page;
}

QWizardPage* TNewTaskWizard::BuildFinishPage()
{
    auto* page = new QWizardPage(this);
    page->setObjectName("pgFinish");
    page->setTitle("Finish");
    page->setSubTitle("The task is saved when you click Finish.");
    // Both labels stay empty until LeaveAccountInfo fills them on the way to this page.
    m_lblTaskName = new QLabel(page);
    m_lblTaskName->setObjectName("lblTaskName");
    QFont bold = m_lblTaskName->font();
    bold.setBold(true);
    m_lblTaskName->setFont(bold);
    m_lblSchedule = new QLabel(page);
    m_lblSchedule->setObjectName("lblSchedule");
    m_lblSchedule->setWordWrap(true);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel("You have successfully scheduled the following task:", page));
    layout->addWidget(m_lblTaskName);
    layout->addSpacing(12);
    layout->addWidget(new QLabel("Windows will perform this task:", page));
    layout->addWidget(m_lblSchedule);
    layout->addStretch(1);
    return page;
}

TTriggerKind TNewTaskWizard::ChosenKind() const
{
    // currentRow is -1 when no row is current; the clamp maps that to kind 0.
    return static_cast<TTriggerKind>(std::max(0, m_lstTriggerKind->currentRow()));
}

// Reached from the task name page with AtStartup chosen, this jumps straight to the account page.
// Every other case uses the id order.
int TNewTaskWizard::nextId() const
{
    // A task that runs at startup has no details.
    if (currentId() == TaskNamePage && ChosenKind() == TTriggerKind::AtStartup)
        return AccountInfoPage;
    return QWizard::nextId();
}

// QWizard calls this on Next and on Finish; false keeps the current page. An exception from a
// Leave method becomes a warning instead of escaping. The finish page takes the default branch,
// because saving happens in accept.
bool TNewTaskWizard::validateCurrentPage()
{
    try {
        switch (currentId()) {
        case CustomDataPage:
            return LeaveCustomData();
        case TaskNamePage:
            return LeaveTaskName();
        case TriggerDetailsPage:
            return LeaveTriggerDetails();
        case AccountInfoPage:
            return LeaveAccountInfo();
        default:
            return true;
        }
    } catch (const std::exception& e) {
        return Refuse(QString::fromStdString(e.what()));
    }
}

// Always returns false, so callers can write return Refuse(...) to keep the page.
bool TNewTaskWizard::Refuse(const QString& message)
{
    ShowMessageDlg(this, QMessageBox::Warning, message);
    return false;
}

// Works on a copy, so m_task stays unchanged when the check fails.
bool TNewTaskWizard::LeaveCustomData()
{
    TCronTask task = m_task;
    task.application = S(m_edApplication->text().trimmed());
    task.parameters = S(m_edParameters->text());
    task.workingFolder = S(m_edWorkingFolder->text().trimmed());
    task.comment = S(m_edComment->text());
    task.creator = S(m_edCreator->text().trimmed());
    // The comparison is exact: an application of /opt/x/run.sh with executable /usr/bin/corvantis
    // gives true. An application equal to the executable gives false.
    task.nameArgument = task.application != S(m_executable);
    if (const std::string error = TaskCommandError(task); !error.empty())
        return Refuse(Q(error));
    m_task = task;
    return true;
}

// A name already held by the scheduler needs the user's consent. AskQuestion answers through its
// callback, so this returns false at once. On Yes, the callback records the name and calls next(),
// which runs validation again; it now passes because m_replaceConfirmed equals the name. If the
// user edits the name, that consent no longer matches.
bool TNewTaskWizard::LeaveTaskName()
{
    const QString name = m_edTaskName->text().trimmed();
    if (const std::string error = TaskNameError(S(name)); !error.empty())
        return Refuse(Q(error));
    if (m_scheduler.Find(S(name)) && m_replaceConfirmed != name) {
        AskQuestion(this, QString("A task with the name %1 already exists.  Do you want to replace it?").arg(name),
                    [this, name] {
                        m_replaceConfirmed = name;
                        next();
                    });
        return false;
    }
    m_task.name = S(name);
    // SetKind comes first so Trigger() returns a trigger of the chosen kind. Storing it here gives
    // a startup task a trigger even though nextId skips the details page.
    m_triggerEdit->SetKind(ChosenKind());
    m_task.trigger = m_triggerEdit->Trigger();
    return true;
}

bool TNewTaskWizard::LeaveTriggerDetails()
{
    // Reads the trigger again because the user may have edited it on this page.
    const TTaskTrigger trigger = m_triggerEdit->Trigger();
    if (const std::string error = TriggerError(trigger); !error.empty())
        return Refuse(Q(error));
    m_task.trigger = trigger;
    return true;
}

bool TNewTaskWizard::LeaveAccountInfo()
{
    const QString user = m_edUserName->text().trimmed();
    // A box of blanks trims to empty, so the page is kept without a message.
    if (user.isEmpty())
        return false;
    // The crontab's owner and the current user are always accepted. Any other user is accepted
    // only when the program runs as root.
    if (S(user) != m_scheduler.Crontab().OwnerName() && S(user) != CurrentUserName() && !RunningAsRoot())
        return Refuse("Only root can schedule a task in the crontab of another user.");
    // Fills the finish page, which nextId leads to after this page.
    m_lblTaskName->setText(Q(m_task.name));
    m_lblSchedule->setText(Q(TriggerText(m_task.trigger)));
    return true;
}

// Reuses the wizard's scheduler when the account is its crontab's owner. Otherwise it builds a
// scheduler on the crontab that OfUser returns, passing an empty name when the account is the
// current user.
TCronScheduler TNewTaskWizard::SchedulerOfAccount() const
{
    const std::string user = S(m_edUserName->text().trimmed());
    if (user == m_scheduler.Crontab().OwnerName())
        return m_scheduler;
    return TCronScheduler(m_scheduler.Crontab().OfUser(user == CurrentUserName() ? "" : user));
}

// A failed save shows the reason and leaves the wizard open on the finish page. QWizard::accept
// closes it only after the task is saved.
void TNewTaskWizard::accept()
{
    try {
        SchedulerOfAccount().Save(m_task);
    } catch (const std::exception& e) {
        Refuse(QString::fromStdString(e.what()));
        return;
    }
    QWizard::accept();
}

}  // namespace corvantis
