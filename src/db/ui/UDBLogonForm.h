// The logon dialog of one database: the user enters or picks the settings of a connection, tests or
// opens it, and it is remembered in the list of recent connections. The PostgreSQL and MySQL
// dialogs derive from it and are created by name through the logon procedure.
#pragma once

#include "base/URttiUtil.h"
#include "logon/UDBLogon.h"

#include <QColor>
#include <QDialog>
#include <QPointer>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QThread;

namespace corvantis {

class TDatabaseComboBox;
class TDBLogonOption;
class TSSHConnection;
class TUniConnection;

// How the window that shows the dialog uses it.
enum class TFormUseMode { fumConfig, fumSingleLogon, fumMultiLogon, fumSwitchLogon };

class TDBLogonForm : public QDialog, public TObject, public TDBLogonFormLink {
    Q_OBJECT
public:
    static constexpr int kConfigButtonExtraWidth = 16;

    ~TDBLogonForm() override;

    // From the logon procedure (not owned). SetConnection fills the recent list.
    void SetSSHConnection(TSSHConnection* tunnel) override;
    void SetLogonOption(TDBLogonOption* option) override;
    void SetConnection(TUniConnection* connection) override;

    TFormUseMode FormUseMode() const { return m_useMode; }
    void SetFormUseMode(TFormUseMode mode);
    // "Connected." in green while the connection is open, else the mode's idle status.
    void RefreshStatus();

    // "Source", "Dest" or "": the name of the LastSourceServer / LastDestServer value a logon
    // writes. Unset, it follows from which published database factory owns the connection.
    void SetRole(std::string role) { m_role = std::move(role); }
    std::string Role() const;

    // The provider name of the connection ("PostgreSQL", "MySQL").
    QString ProviderName() const;
    // "logon/" + provider name in lower case + "_logon.html".
    QString HelpTopic() const;
    // True while a server call of this dialog runs on its connection.
    bool IsBusy() const { return m_busy; }
    bool IsConnected() const;

    // Puts the dialog into host as a plain widget (its frame and caption gone), or takes it out
    // again as a dialog of its own. The logon procedure keeps owning it either way.
    void EmbedIn(QWidget* host);
    void Detach();

    // The connect button: checks the input, then opens the connection off the window thread.
    void Logon();

signals:
    void busyChanged(bool busy);
    void loggedOn();

protected:
    explicit TDBLogonForm(QWidget* parent = nullptr);

    // Looks up the controls the base works with; a derived constructor calls it last.
    void BindControls();
    // Fills the recent list and loads its selected entry; an empty list gets first-use values.
    virtual void InitForConnection();
    // Opens the connection, through the tunnel when the option says so. Runs on a worker thread:
    // it may use the connection, the tunnel and the option, never a widget.
    virtual void Connect();
    virtual bool ValidateInput() = 0;
    virtual void BeforeLogon() {}
    virtual std::string GetErrorSuffix() const { return {}; }
    virtual void OptionToForm(const TDBLogonOption& option) = 0;
    virtual void FormToOption(TDBLogonOption& option) = 0;
    // The controls of a first use, when no recent connection exists.
    virtual void SetFirstUseValues() = 0;
    // Back on the window thread after a successful Connect.
    virtual void AfterConnected() {}
    // The database the listing connects to, and the listing itself (worker thread).
    virtual std::string ListingDatabase() const { return {}; }
    virtual std::vector<std::string> ListDatabases() = 0;

    // Shown without blocking: validation messages.
    void ShowValidationMessage(const QString& text, QWidget* focus);
    TUniConnection* Connection() const { return m_connection; }
    TSSHConnection* Tunnel() const { return m_tunnel; }
    TDBLogonOption* Option() const { return m_option; }
    TDatabaseComboBox* DatabaseBox() const { return m_cbbDatabase; }

    // Helpers of the derived forms: a label with its buddy, text conversions as the option needs them.
    static QLabel* AddBuddyLabel(QWidget* parent, const char* name, const QString& text, QWidget* buddy);
    static bool StrictBool(const std::string& text);
    static int StrictInt(const std::string& text);
    static QString BoolText(bool value) { return value ? "True" : "False"; }

private:
    void LoadRecent(const QString& entryName);
    void FinishLogon(const QString& error);
    void FailLogon(const QString& message);
    void ShowStatus(const QString& text, const std::optional<QColor>& color);
    void ShowIdleStatus();
    void SetBusy(bool busy);
    bool BeforeDatabaseDropDown();
    void FinishListing(const std::vector<std::string>& names, const QString& error);

    TUniConnection* m_connection = nullptr;   // non-owning
    TSSHConnection* m_tunnel = nullptr;       // non-owning
    TDBLogonOption* m_option = nullptr;       // non-owning
    TFormUseMode m_useMode = TFormUseMode::fumMultiLogon;
    std::optional<std::string> m_role;
    bool m_busy = false;
    QPointer<QThread> m_worker;   // the server call under way, if any
    std::vector<QPointer<QWidget>> m_disabledWhileBusy;
    bool m_listedOnce = false;
    QString m_listedText;
    int m_connectButtonWidth = 0;

    QLabel* m_lblConnect = nullptr;
    QPushButton* m_btnConnect = nullptr;
    QPushButton* m_btnHelp = nullptr;
    QComboBox* m_cbbRecentDatabases = nullptr;
    TDatabaseComboBox* m_cbbDatabase = nullptr;
};

}  // namespace corvantis
