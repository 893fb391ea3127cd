/*
 * Dialog that picks whose crontab a task goes into: a typed user name, or the SYSTEM box, which
 * means root's crontab. The constructor builds the widgets and ticks SYSTEM from the given name.
 * The box can only be changed when the program runs as root. UpdateState greys the user name while
 * SYSTEM is ticked. The password field and its show box are created disabled and nothing here
 * enables them. UserName reads the choice back as an empty string for SYSTEM or the trimmed typed
 * name.
 */
#include "app/ui/UfrmTaskAccount.h"

#include "app/UCrontab.h"
#include "app/ui/UTaskDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace corvantis {

namespace {
constexpr int kMinimumWidth = 420;
}

TfrmTaskAccount::TfrmTaskAccount(const QString& userName, QWidget* parent) : QDialog(parent)
{
    setObjectName("frmTaskAccount");
    setWindowTitle("Task Account Details");
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumWidth(kMinimumWidth);
    m_edUserName = new QLineEdit(userName, this);
    m_edUserName->setObjectName("edUserName");
    m_edPassword = new QLineEdit(this);
    m_edPassword->setObjectName("edPassword");
    m_edPassword->setEchoMode(QLineEdit::Password);
    m_edPassword->setEnabled(false);
    m_edPassword->setPlaceholderText("not needed: cron runs tasks without one");
    m_chkShowPassword = new QCheckBox("Show password", this);
    m_chkShowPassword->setObjectName("chkShowPassword");
    m_chkShowPassword->setEnabled(false);
    m_chkSystemAccount = new QCheckBox("Use SYSTEM &account (admin rights required!)", this);
    m_chkSystemAccount->setObjectName("chkSystemAccount");
    // The name is trimmed and lowered first, so " Root " and "SYSTEM" tick the box too, and an
    // empty name is taken as root's crontab.
    const QString lower = userName.trimmed().toLower();
    m_chkSystemAccount->setChecked(lower.isEmpty() || lower == "root" || lower == "system");
    // A program not running as root cannot untick a box that the name ticked, so the user name
    // then stays greyed and UserName answers "".
    m_chkSystemAccount->setEnabled(RunningAsRoot());
    m_chkSystemAccount->setToolTip(RunningAsRoot() ? "The task goes into root's crontab"
                                                   : "Only a program running as root can use root's crontab");
    // Each toggle re-runs UpdateState so the user name field follows the box.
    connect(m_chkSystemAccount, &QCheckBox::toggled, this, [this] { UpdateState(); });
    connect(m_chkShowPassword, &QCheckBox::toggled, this, [this](bool show) {
        m_edPassword->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
    });

    auto* userLabel = new QLabel("&User name:", this);
    userLabel->setBuddy(m_edUserName);
    auto* passwordLabel = new QLabel("&Password:", this);
    passwordLabel->setBuddy(m_edPassword);
    QDialogButtonBox* buttons = NewOkCancelButtons(this);
    auto* form = new QFormLayout(this);
    form->addRow(userLabel, m_edUserName);
    form->addRow(passwordLabel, m_edPassword);
    form->addRow(QString(), m_chkShowPassword);
    form->addRow(m_chkSystemAccount);
    form->addRow(buttons);
    // Run once here so that a name that ticked SYSTEM already has its field greyed when the dialog
    // first shows.
    UpdateState();
}

void TfrmTaskAccount::UpdateState() { m_edUserName->setEnabled(!m_chkSystemAccount->isChecked()); }

QString TfrmTaskAccount::UserName() const
{
    // SYSTEM wins over whatever the field still holds; otherwise blanks around the typed name are
    // dropped.
    return m_chkSystemAccount->isChecked() ? QString() : m_edUserName->text().trimmed();
}

}  // namespace corvantis
