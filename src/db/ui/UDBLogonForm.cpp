/*
 * Base of the database logon dialogs. A derived form builds its controls and calls BindControls.
 * The logon procedure then hands in the option, tunnel and connection, none of which are owned,
 * and SetConnection loads the recent entries. Logon and the database drop-down both copy the
 * controls into the option and the connection on the window thread, then run the server call on a
 * worker thread. That call finishes on the window thread in FinishLogon or FinishListing. While a
 * call runs, m_busy is set, the enabled inputs are disabled, and the destructor waits for m_worker
 * before the connection or tunnel can go away.
 */
#include "db/ui/UDBLogonForm.h"

#include "base/UErrors.h"
#include "base/ULog.h"
#include "base/USettingsStore.h"
#include "base/UStrUtils.h"
#include "db/UDBLogonOption.h"
#include "db/UDBLogonTunnel.h"
#include "db/UUniConnection.h"
#include "db/ui/UDatabaseComboBox.h"
#include "db/ui/USSHHostKeyDlg.h"
#include "logon/UDBObjectFactory.h"
#include "options/UProcessObjects.h"
#include "periphery/UBackgroundCall.h"
#include "periphery/UFindControl.h"
#include "periphery/UHelp.h"
#include "periphery/UMessageDlg.h"
#include "periphery/UUiErrorHandler.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QThread>

#include <algorithm>
#include <limits>
#include <memory>

namespace corvantis {

namespace {

// The local end of the SSH tunnel that the connection is pointed at.
constexpr const char* kTunnelServer = "127.0.0.1";
const QColor kConnectedColor(0, 128, 0);
const QColor kFailedColor(255, 0, 0);

}  // namespace

// No controls exist yet. BindControls is called by the derived constructor once its widgets are
// built.
TDBLogonForm::TDBLogonForm(QWidget* parent) : QDialog(parent) {}

TDBLogonForm::~TDBLogonForm()
{
    // The call uses this dialog's connection and tunnel: it ends before they may go. A host-key
    // question it waits for is answered with Cancel first.
    if (!m_worker)
        return;
    for (TSSHHostKeyDlg* question : findChildren<TSSHHostKeyDlg*>())
        question->reject();
    // Blocks the window thread until the server call returns.
    m_worker->wait();
}

void TDBLogonForm::BindControls()
{
    // Controls are found by object name, so every derived layout must use these names.
    m_lblConnect = FindControl<QLabel>(*this, "lblConnect");
    m_btnConnect = FindControl<QPushButton>(*this, "btnConnect");
    m_btnHelp = FindControl<QPushButton>(*this, "btnHelp");
    m_cbbRecentDatabases = FindControl<QComboBox>(*this, "cbbRecentDatabases");
    m_cbbDatabase = FindControl<TDatabaseComboBox>(*this, "cbbDatabase");
    // The natural width of the "Connect" text, kept for sizing the button in config mode.
    m_connectButtonWidth = m_btnConnect->sizeHint().width();

    connect(m_btnConnect, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { Logon(); }); });
    connect(m_btnHelp, &QPushButton::clicked, this, [this] { OpenHelpTopic(this, HelpTopic()); });
    // activated is emitted only for a choice the user makes, so filling or selecting the box in
    // code does not load an entry.
    connect(m_cbbRecentDatabases, &QComboBox::activated, this,
            [this](int index) { RunGuarded(this, [this, index] { LoadRecent(m_cbbRecentDatabases->itemText(index)); }); });
    // The popup opens only when the gate returns true, that is when the database list is already
    // current. Otherwise a listing call runs and opens the popup itself.
    m_cbbDatabase->SetPopupGate([this] { return BeforeDatabaseDropDown(); });
    // Applies the default mode now that the buttons exist.
    SetFormUseMode(m_useMode);
}

void TDBLogonForm::SetSSHConnection(TSSHConnection* tunnel)
{
    m_tunnel = tunnel;
    if (m_tunnel)
        m_tunnel->SetHostKeyQuestion(HostKeyQuestionFor(this));
}

void TDBLogonForm::SetLogonOption(TDBLogonOption* option) { m_option = option; }

void TDBLogonForm::SetConnection(TUniConnection* connection)
{
    m_connection = connection;
    RunGuarded(this, [this] { InitForConnection(); });
    // Shows "Connected." right away if the connection was handed in already open.
    RefreshStatus();
}

void TDBLogonForm::InitForConnection()
{
    if (!m_option)
        return;
    const std::vector<std::string> names = m_option->GetRecentNames();
    {
        // Blocks the box's signals while it is refilled, so listeners see no in-between entries.
        const QSignalBlocker blocker(m_cbbRecentDatabases);
        m_cbbRecentDatabases->clear();
        for (const std::string& name : names)
            m_cbbRecentDatabases->addItem(QString::fromStdString(name));
    }
    if (names.empty()) {
        SetFirstUseValues();
        return;
    }
    // The entry last used in this role is preferred. If it is no longer listed, the first recent
    // name is used.
    const std::string last = m_option->ReadLastName(Role());
    const bool lastListed = std::find(names.begin(), names.end(), last) != names.end();
    const QString entry = QString::fromStdString(lastListed ? last : names.front());
    {
        const QSignalBlocker blocker(m_cbbRecentDatabases);
        m_cbbRecentDatabases->setCurrentIndex(m_cbbRecentDatabases->findText(entry));
    }
    // Called directly because the blocked box sent no signal.
    LoadRecent(entry);
}

void TDBLogonForm::LoadRecent(const QString& entryName)
{
    TSettingsStore store;
    // Replaces whatever the user had typed with the stored entry.
    m_option->LoadFromRegistry(store, entryName.toStdString());
    OptionToForm(*m_option);
}

std::string TDBLogonForm::Role() const
{
    // A role set explicitly wins over the lookup.
    if (m_role)
        return *m_role;
    const TProcessObjects& objects = PublishedProcessObjects();
    // With one database factory serving both sides, or either side missing, no role is written.
    if (!m_connection || !objects.sourceDB || !objects.targetDB || objects.sourceDB == objects.targetDB)
        return {};
    // The role is decided by the identity of the connection object, not by its settings.
    if (&objects.sourceDB->GetConnection() == m_connection)
        return "Source";
    if (&objects.targetDB->GetConnection() == m_connection)
        return "Dest";
    return {};
}

QString TDBLogonForm::ProviderName() const
{
    return m_connection ? QString::fromStdString(m_connection->ProviderName()) : QString();
}

QString TDBLogonForm::HelpTopic() const
{
    QString provider = ProviderName().toLower();
    if (provider == "sql server")
        provider = "mssql";
    // Example: "SQL Server" gives "logon/mssql_logon.html", and "PostgreSQL" gives
    // "logon/postgresql_logon.html".
    return "logon/" + provider + "_logon.html";
}

// Reports false while a worker may be changing the connection.
bool TDBLogonForm::IsConnected() const { return m_connection && !m_busy && m_connection->Connected(); }

void TDBLogonForm::SetFormUseMode(TFormUseMode mode)
{
    m_useMode = mode;
    const bool config = mode == TFormUseMode::fumConfig;
    m_btnConnect->setText(config ? "Test Connection" : "Connect");
    // In config mode the button grows to fit the longer text plus an extra margin. 0 drops that
    // minimum again.
    m_btnConnect->setMinimumWidth(config ? std::max(m_connectButtonWidth, m_btnConnect->sizeHint().width()) +
                                               kConfigButtonExtraWidth
                                         : 0);
    // Alone, Enter connects; embedded, Enter belongs to the window around it.
    m_btnConnect->setDefault(mode == TFormUseMode::fumSingleLogon);
    if (mode == TFormUseMode::fumSingleLogon)
        setWindowTitle("Logon - Corvantis");
    // Switch mode hides the connect button, help and status, leaving only the inputs.
    const bool switchMode = mode == TFormUseMode::fumSwitchLogon;
    m_btnConnect->setVisible(!switchMode);
    m_btnHelp->setVisible(!switchMode);
    m_lblConnect->setVisible(!switchMode);
    ShowIdleStatus();
}

void TDBLogonForm::ShowIdleStatus()
{
    ShowStatus(m_useMode == TFormUseMode::fumConfig ? QString() : QString("Not Connected."), std::nullopt);
}

void TDBLogonForm::RefreshStatus()
{
    // While busy, the status set when the call started, such as "Connecting ...", is left in
    // place.
    if (!m_busy && m_connection && m_connection->Connected())
        ShowStatus(m_useMode == TFormUseMode::fumConfig ? "Successful!" : "Connected.", kConnectedColor);
    else if (!m_busy)
        ShowIdleStatus();
}

void TDBLogonForm::ShowStatus(const QString& text, const std::optional<QColor>& color)
{
    m_lblConnect->setText(text);
    // Starts from the dialog's palette, so calling without a color also clears an earlier green or
    // red.
    QPalette palette = this->palette();
    if (color)
        palette.setColor(QPalette::WindowText, *color);
    m_lblConnect->setPalette(palette);
}

void TDBLogonForm::SetBusy(bool busy)
{
    // A repeated call does nothing, so the saved list of disabled controls is not overwritten.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy) {
        m_disabledWhileBusy.clear();
        for (QWidget* control : findChildren<QWidget*>()) {
            // Only the form's own named inputs: Qt's inner widgets ("qt_...") keep their states.
            const QString name = control->objectName();
            const bool input = qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control) ||
                               qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractSpinBox*>(control);
            // Only controls that were enabled are recorded, so controls that were already disabled
            // stay disabled afterwards.
            if (input && control->isEnabled() && !name.isEmpty() && !name.startsWith("qt_")) {
                // QPointer lets a control deleted during the call be skipped when controls are
                // enabled again.
                m_disabledWhileBusy.emplace_back(control);
                control->setEnabled(false);
            }
        }
        setCursor(Qt::BusyCursor);
    } else {
        for (const QPointer<QWidget>& control : m_disabledWhileBusy) {
            if (control)
                control->setEnabled(true);
        }
        m_disabledWhileBusy.clear();
        unsetCursor();
    }
    emit busyChanged(busy);
}

void TDBLogonForm::EmbedIn(QWidget* host)
{
    // Qt::Widget drops the window frame and caption. The host's layout, if it has one, places the
    // form.
    setParent(host, Qt::Widget);
    if (QLayout* layout = host->layout())
        layout->addWidget(this);
    show();
}

void TDBLogonForm::Detach()
{
    if (!parentWidget())
        return;
    hide();
    if (QLayout* layout = parentWidget()->layout())
        layout->removeWidget(this);
    // Becomes a top-level dialog again, with no parent.
    setParent(nullptr, Qt::Dialog);
}

void TDBLogonForm::Connect()
{
    // Runs on the worker. The connection's port is read as the tunnel's target before it is
    // replaced with the local tunnel port.
    if (m_option->UseSSH()) {
        const int localPort = StartSSHTunnel(m_tunnel, m_connection->Port());
        m_connection->SetServer(kTunnelServer);
        m_connection->SetPort(localPort);
    } else {
        // Stops a tunnel left running by an earlier attempt that used SSH.
        StopSSHTunnel(m_tunnel);
    }
    m_connection->Connect();
}

void TDBLogonForm::Logon()
{
    if (m_busy || !m_connection || !m_option || !ValidateInput())
        return;
    ShowStatus("Connecting ...", std::nullopt);
    BeforeLogon();
    try {
        // Controls are read here on the window thread, so the worker only touches the option,
        // connection and tunnel. A failure here is reported without ever becoming busy.
        FormToOption(*m_option);
        m_option->AssignTo(*m_connection, m_tunnel);
    } catch (const std::exception& error) {
        FailLogon(QString::fromStdString(error.what()));
        return;
    }
    SetBusy(true);
    // Kept so the destructor can wait for it. FinishLogon receives an empty error on success.
    m_worker = RunInBackground(this, [this] { Connect(); }, [this](const QString& error) { FinishLogon(error); });
}

void TDBLogonForm::FinishLogon(const QString& error)
{
    // Clearing busy first enables the controls again before any error message is shown.
    SetBusy(false);
    if (!error.isEmpty()) {
        FailLogon(error);
        return;
    }
    // No error but still closed, so the idle status is shown and no entry is saved.
    if (!m_connection->Connected()) {
        ShowIdleStatus();
        return;
    }
    try {
        AfterConnected();
        // Settings are stored and marked as last for this role only after a connection succeeds.
        const std::string entry = m_option->GetConnectionName(*m_connection);
        TSettingsStore store;
        m_option->SaveToRegistry(store, entry);
        m_option->WriteLastName(store, entry, Role());
        LogDebug(m_option->GetDescription());
    } catch (const std::exception& failure) {
        FailLogon(QString::fromStdString(failure.what()));
        return;
    }
    RefreshStatus();
    emit loggedOn();
    // Only a standalone logon closes the dialog. Embedded uses just signal loggedOn.
    if (m_useMode == TFormUseMode::fumSingleLogon)
        accept();
}

void TDBLogonForm::FailLogon(const QString& message)
{
    ShowStatus("Cannot Connect.", kFailedColor);
    // The derived form's suffix is appended to every logon error.
    HandleUiError(this, message + QString::fromStdString(GetErrorSuffix()));
}

bool TDBLogonForm::BeforeDatabaseDropDown()
{
    if (m_busy || !m_connection || !m_option)
        return false;
    // The earlier list is reused as long as the database text has not changed since it was made.
    if (m_listedOnce && m_cbbDatabase->currentText() == m_listedText)
        return true;
    if (!ValidateInput())
        return false;
    try {
        FormToOption(*m_option);
        m_option->AssignTo(*m_connection, m_tunnel);
    } catch (const std::exception& error) {
        HandleUiError(this, QString::fromStdString(error.what()));
        return false;
    }
    // The listing connects to the database the derived form names, replacing the one AssignTo set
    // from the form.
    m_connection->SetDatabase(ListingDatabase());
    // Shared so that the worker fills the same vector that FinishListing reads afterwards.
    auto names = std::make_shared<std::vector<std::string>>();
    SetBusy(true);
    m_worker = RunInBackground(
        this,
        [this, names] {
            try {
                Connect();
                *names = ListDatabases();
            } catch (...) {
                // The connection is closed on both paths, so a listing never leaves it open. The
                // rethrow passes the error to FinishListing.
                m_connection->Disconnect();
                throw;
            }
            m_connection->Disconnect();
        },
        [this, names](const QString& error) { FinishListing(*names, error); });
    // The popup is held back for now. FinishListing opens it once the names arrive.
    return false;
}

void TDBLogonForm::FinishListing(const std::vector<std::string>& names, const QString& error)
{
    SetBusy(false);
    RefreshStatus();
    if (!error.isEmpty()) {
        HandleUiError(this, error);
        return;
    }
    const QString previous = m_cbbDatabase->currentText();
    {
        const QSignalBlocker blocker(m_cbbDatabase);
        m_cbbDatabase->clear();
        for (const std::string& name : names)
            m_cbbDatabase->addItem(QString::fromStdString(name));
        if (!names.empty()) {
            const int index = m_cbbDatabase->findText(previous);
            // Keeps the typed database if the server lists it, otherwise selects the first name.
            m_cbbDatabase->setCurrentIndex(index >= 0 ? index : 0);
        } else {
            // An empty list leaves the typed text in place.
            m_cbbDatabase->setEditText(previous);
        }
    }
    if (!names.empty()) {
        // Only a non-empty listing is cached, so an empty result is asked for again at the next
        // drop-down.
        m_listedText = m_cbbDatabase->currentText();
        m_listedOnce = true;
    }
    m_cbbDatabase->ShowListPopup();
}

void TDBLogonForm::ShowValidationMessage(const QString& text, QWidget* focus)
{
    if (focus)
        focus->setFocus();
    ShowMessageDlg(this, QMessageBox::Information, text);
}

QLabel* TDBLogonForm::AddBuddyLabel(QWidget* parent, const char* name, const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

bool TDBLogonForm::StrictBool(const std::string& text)
{
    // Accepts "true" or "false" in any case with surrounding blanks, or any integer, where
    // non-zero is true. Example: " 2 " gives true, and "yes" throws.
    const std::string value = Trim(text);
    if (EqualsIgnoreCase(value, "true"))
        return true;
    if (EqualsIgnoreCase(value, "false"))
        return false;
    long long number = 0;
    if (TryParseInt(value, number))
        return number != 0;
    throw EConvertError("'" + text + "' is not a valid boolean value");
}

int TDBLogonForm::StrictInt(const std::string& text)
{
    long long number = 0;
    // Rejects text that does not parse as an integer or that falls outside int. Example:
    // "3000000000" throws.
    if (!TryParseInt(Trim(text), number) || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max())
        throw EConvertError("'" + text + "' is not a valid integer value");
    return static_cast<int>(number);
}

}  // namespace corvantis
