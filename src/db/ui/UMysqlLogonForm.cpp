/*
 * A MySQL logon form with two pages: the server connection and an SSH tunnel. The constructor
 * builds both pages through TLogonFormLayout, then binds the controls. The SSH fields are enabled
 * only while tunneling is checked. OptionToForm and FormToOption copy every field, including the
 * SSH sub-option, between the widgets and a TDBLogonOption. When no database was named, Connect
 * lets the base connect and then selects the first non-system schema. AfterConnected then shows
 * that name in the database box.
 */
#include "db/ui/UMysqlLogonForm.h"

#include "base/UStrUtils.h"
#include "db/UDBLogonOption.h"
#include "db/UUniConnection.h"
#include "db/ui/UDatabaseComboBox.h"
#include "db/ui/ULogonFormLayout.h"
#include "dialect/UDBHelper.h"
#include "dialect/UMysqlDBDictionary.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <array>

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UMysqlLogonForm, TMysqlLogonForm);

namespace {

// The server's own schemas, never chosen as the database of a logon that names none.
constexpr std::array<std::string_view, 3> kSystemSchemas = {"information_schema", "performance_schema", "mysql"};

// Returns the first schema, in listing order, that is not a system schema. If all are system
// schemas, it returns the first one: {"information_schema","mysql"} gives "information_schema". An
// empty list gives an empty string, which Connect treats as nothing to select.
std::string FirstUserSchema(const std::vector<std::string>& schemas)
{
    for (const std::string& schema : schemas) {
        if (std::find(kSystemSchemas.begin(), kSystemSchemas.end(), schema) == kSystemSchemas.end())
            return schema;
    }
    return schemas.empty() ? std::string() : schemas.front();
}

}  // namespace

TMysqlLogonForm::TMysqlLogonForm(QWidget* parent) : TDBLogonForm(parent)
{
    setObjectName("MysqlLogonForm");
    setWindowTitle("MySQL Logon");
    // The order matters: the recent list goes first, then the pages, then the status row below
    // them. BindControls runs only after every control exists.
    TLogonFormLayout form(this);
    form.AddRecentDatabases();
    m_pgc1 = form.AddPages("pgc1");
    BuildMysqlPage(form);
    BuildSSHPage(form);
    form.AddStatusRow();
    BindControls();
    connect(m_chkUseSSH, &QCheckBox::toggled, this, [this] { UpdateSSHControls(); });
    // Sets the initial enabled state; toggled is not emitted for the starting unchecked state.
    UpdateSSHControls();
}

void TMysqlLogonForm::BuildMysqlPage(TLogonFormLayout& form)
{
    form.AddPage(m_pgc1, "tsMysql", "MySQL");
    m_edServer = form.AddEdit("edServer", "MySQL &Host Address");
    m_edServer->setText("localhost");
    // The port edit goes on the server's row, right of the host field.
    m_edPort = form.AddPortEdit("edPort", "P&ort");
    m_edPort->setText(QString::number(kDefaultPort));
    m_edUsername = form.AddEdit("edUsername", "&Username");
    m_edPassword = form.AddEdit("edPassword", "Pass&word");
    m_edPassword->setEchoMode(QLineEdit::Password);
    m_chkSavePassword = form.AddSideCheckBox("chkSavePassword", "Save &Password");
    form.AddDatabaseBox("&Database");
    m_chkUseUnicode = form.AddCheckBox("chkUseUnicode", "Use U&nicode");
    m_chkUseUnicode->setChecked(true);
}

void TMysqlLogonForm::BuildSSHPage(TLogonFormLayout& form)
{
    m_tsSSH = form.AddPage(m_pgc1, "tsSSH", "SSH");
    // The full-width check box starts the SSH page's first row, so the SSH fields follow it on
    // later rows.
    m_chkUseSSH = form.AddCheckBox("chkUseSSH", "Use &SSH Tunneling", true);
    m_edSSHHost = form.AddEdit("edSSHHost", "SSH Hos&t Address");
    m_seSSHPort = form.AddPortSpin("seSSHPort", "SSH Po&rt", 0, kMaxPort, kDefaultSSHPort);
    m_edSSHUserName = form.AddEdit("edSSHUserName", "User na&me");
    m_edSSHPassword = form.AddEdit("edSSHPassword", "Passwor&d");
    m_edSSHPassword->setEchoMode(QLineEdit::Password);
    m_chkSSHSavePassword = form.AddSideCheckBox("chkSSHSavePassword", "Save P&assword");
}

void TMysqlLogonForm::UpdateSSHControls()
{
    const bool useSSH = m_chkUseSSH->isChecked();
    // The SSH save-password box is not in this list and stays enabled either way.
    for (QWidget* control : std::initializer_list<QWidget*>{m_edSSHHost, m_seSSHPort, m_edSSHUserName, m_edSSHPassword})
        control->setEnabled(useSSH);
}

void TMysqlLogonForm::Connect()
{
    // The base does the actual connecting. Nothing more happens when that failed or when the
    // option already names a database.
    TDBLogonForm::Connect();
    TUniConnection& connection = *Connection();
    if (!connection.Connected() || !Option()->Database().empty())
        return;
    // A temporary dictionary on the live connection lists the server's schemas.
    TMysqlDBDictionary dictionary;
    dictionary.SetConnection(&connection);
    const std::string database = FirstUserSchema(dictionary.GetSchemaNames());
    if (database.empty())
        return;
    connection.SetDatabase(database);
    // The chosen name is stored on the connection, then the session switches to it with a quoted
    // USE statement.
    connection.ExecSQL("USE " + dictionary.Helper().QuoteName(database));
}

void TMysqlLogonForm::AfterConnected()
{
    // Fills the box only when the option named no database, showing what Connect selected, or an
    // empty text if nothing was selected.
    if (Option()->Database().empty())
        DatabaseBox()->setEditText(QString::fromStdString(Connection()->Database()));
}

bool TMysqlLogonForm::RequireSSHField(QLineEdit* edit, const QString& message)
{
    // Text made only of spaces counts as empty. On failure, the SSH page is brought forward before
    // the message.
    if (!edit->text().trimmed().isEmpty())
        return true;
    m_pgc1->setCurrentWidget(m_tsSSH);
    ShowValidationMessage(message, edit);
    return false;
}

bool TMysqlLogonForm::ValidateInput()
{
    if (!m_chkUseSSH->isChecked())
        return true;
    // && stops at the first missing field, so only one message shows, checked in the order host,
    // user, password.
    return RequireSSHField(m_edSSHHost, "Please input SSH Host Address.") &&
           RequireSSHField(m_edSSHUserName, "Please input SSH Username.") &&
           RequireSSHField(m_edSSHPassword, "Please input SSH Password.");
}

void TMysqlLogonForm::OptionToForm(const TDBLogonOption& option)
{
    m_edUsername->setText(QString::fromStdString(option.Username()));
    m_edPassword->setText(QString::fromStdString(option.Password()));
    m_chkSavePassword->setChecked(option.SavePassword());
    m_edServer->setText(QString::fromStdString(option.Server()));
    m_edPort->setText(QString::number(StrictInt(option.Port())));
    DatabaseBox()->setEditText(QString::fromStdString(option.Database()));
    m_chkUseUnicode->setChecked(StrictBool(option.UseUnicode()));
    const TSSHConnectionOption& ssh = option.SSHOption();
    // Setting the check emits toggled only when its state changes, so UpdateSSHControls is also
    // called explicitly at the end.
    m_chkUseSSH->setChecked(option.UseSSH());
    m_edSSHHost->setText(QString::fromStdString(ssh.SSHHost));
    m_seSSHPort->setValue(ssh.SSHPort);
    m_edSSHUserName->setText(QString::fromStdString(ssh.SSHUserName));
    m_edSSHPassword->setText(QString::fromStdString(ssh.SSHPassword));
    m_chkSSHSavePassword->setChecked(ssh.SSHSavePassword);
    UpdateSSHControls();
}

void TMysqlLogonForm::FormToOption(TDBLogonOption& option)
{
    option.SetUsername(m_edUsername->text().toStdString());
    option.SetPassword(m_edPassword->text().toStdString());
    option.SetSavePassword(m_chkSavePassword->isChecked());
    option.SetServer(m_edServer->text().toStdString());
    // The port is stored as the text typed; the validator has only limited it to integers up to
    // 65535.
    option.SetPort(m_edPort->text().toStdString());
    option.SetDatabase(DatabaseBox()->currentText().toStdString());
    option.SetUseUnicode(BoolText(m_chkUseUnicode->isChecked()).toStdString());
    option.SetUseSSH(m_chkUseSSH->isChecked());
    TSSHConnectionOption& ssh = option.SSHOption();
    ssh.SSHHost = m_edSSHHost->text().toStdString();
    ssh.SSHPort = m_seSSHPort->value();
    ssh.SSHUserName = m_edSSHUserName->text().toStdString();
    ssh.SSHPassword = m_edSSHPassword->text().toStdString();
    ssh.SSHSavePassword = m_chkSSHSavePassword->isChecked();
}

// Only the main page is reset; the SSH fields keep their current values.
void TMysqlLogonForm::SetFirstUseValues()
{
    m_edUsername->setText("root");
    m_edPassword->clear();
    m_edServer->setText("localhost");
    DatabaseBox()->setEditText(QString());
    m_edPort->setText(QString::number(kDefaultPort));
    m_chkUseUnicode->setChecked(true);
}

// Returns every schema, system schemas included; only Connect's automatic choice skips them.
std::vector<std::string> TMysqlLogonForm::ListDatabases()
{
    TMysqlDBDictionary dictionary;
    dictionary.SetConnection(Connection());
    return dictionary.GetSchemaNames();
}

}  // namespace corvantis
