/*
 * A one-page PostgreSQL logon form built with TLogonFormLayout: server and port, credentials,
 * database box and Unicode option. OptionToForm and FormToOption copy these between the widgets
 * and a TDBLogonOption, with the port kept as text. Only the server is required. The database list
 * comes from the dictionary's database names.
 */
#include "db/ui/UPostgresLogonForm.h"

#include "base/UStrUtils.h"
#include "db/UDBLogonOption.h"
#include "db/ui/UDatabaseComboBox.h"
#include "db/ui/ULogonFormLayout.h"
#include "dialect/UPostgresDBDictionary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UPostgresLogonForm, TPostgresLogonForm);

TPostgresLogonForm::TPostgresLogonForm(QWidget* parent) : TDBLogonForm(parent)
{
    setObjectName("PostgresLogonForm");
    setWindowTitle("PostgreSQL Logon");
    TLogonFormLayout form(this);
    form.AddRecentDatabases();

    m_edServer = form.AddEdit("edServer", "&Server");
    m_edServer->setText("127.0.0.1");
    m_edtPort = form.AddPortEdit("edtPort", "P&ort");
    // kDefaultPort is the text "5432", so it goes straight into the edit.
    m_edtPort->setText(kDefaultPort);
    m_edUsername = form.AddEdit("edUsername", "&Username");
    m_edPassword = form.AddEdit("edPassword", "Pass&word");
    m_edPassword->setEchoMode(QLineEdit::Password);
    m_chkSavePassword = form.AddSideCheckBox("chkSavePassword", "Save &Password");
    TDatabaseComboBox* database = form.AddDatabaseBox("&Database");
    // The database box starts with "postgres", the same name ListingDatabase returns.
    database->setEditText("postgres");
    m_chkUseUnicode = form.AddCheckBox("chkUseUnicode", "Use Unicode");
    m_chkUseUnicode->setChecked(true);
    form.AddStatusRow();
    BindControls();
}

bool TPostgresLogonForm::ValidateInput()
{
    // Only an empty text fails; a server of spaces passes, since it is not trimmed.
    if (!m_edServer->text().isEmpty())
        return true;
    ShowValidationMessage("Please input Server.", m_edServer);
    return false;
}

void TPostgresLogonForm::OptionToForm(const TDBLogonOption& option)
{
    m_edUsername->setText(QString::fromStdString(option.Username()));
    m_edPassword->setText(QString::fromStdString(option.Password()));
    m_chkSavePassword->setChecked(option.SavePassword());
    m_edServer->setText(QString::fromStdString(option.Server()));
    long long port = 0;
    // The stored port is trimmed and parsed, and the default is used if parsing fails: " 5433 "
    // shows "5433", "abc" shows "5432".
    m_edtPort->setText(TryParseInt(Trim(option.Port()), port) ? QString::number(port) : QString(kDefaultPort));
    DatabaseBox()->setEditText(QString::fromStdString(option.Database()));
    m_chkUseUnicode->setChecked(StrictBool(option.UseUnicode()));
}

void TPostgresLogonForm::FormToOption(TDBLogonOption& option)
{
    option.SetUsername(m_edUsername->text().toStdString());
    option.SetPassword(m_edPassword->text().toStdString());
    option.SetSavePassword(m_chkSavePassword->isChecked());
    option.SetServer(m_edServer->text().toStdString());
    option.SetPort(m_edtPort->text().toStdString());
    option.SetDatabase(DatabaseBox()->currentText().toStdString());
    option.SetUseUnicode(BoolText(m_chkUseUnicode->isChecked()).toStdString());
}

// Only the server changes, to "localhost"; the constructor's other defaults stay.
void TPostgresLogonForm::SetFirstUseValues() { m_edServer->setText("localhost"); }

std::vector<std::string> TPostgresLogonForm::ListDatabases()
{
    TPostgresDBDictionary dictionary;
    dictionary.SetConnection(Connection());
    // Lists databases on the server, not schemas as the MySQL form does.
    return dictionary.GetDatabaseNames();
}

}  // namespace corvantis
