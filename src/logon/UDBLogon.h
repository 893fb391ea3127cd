// The logon procedure of one database: its connection, SSH tunnel, logon dialog and logon
// option, and the headless logons from an INI section or from command-line parameters.
#pragma once

#include "base/URttiUtil.h"
#include "db/UDBLogonTunnel.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvantis {

class TDBLogonOption;
class TUniConnection;

// What a logon dialog of the UI library receives from its logon procedure. The dialogs are
// created by name ("U<type>LogonForm.T<type>LogonForm") and implement this.
class TDBLogonFormLink {
public:
    virtual ~TDBLogonFormLink() = default;
    virtual void SetSSHConnection(TSSHConnection* tunnel) = 0;      // non-owning
    virtual void SetLogonOption(TDBLogonOption* option) = 0;        // non-owning
    virtual void SetConnection(TUniConnection* connection) = 0;     // non-owning
};

// Shows a message to the user; the UI installs it. Without one the message is logged.
using TLogonMessageHandler = std::function<void(const std::string& message)>;

class TDBLogon : public TObject {
public:
    explicit TDBLogon(std::string typeName);
    ~TDBLogon() override;
    TDBLogon(const TDBLogon&) = delete;
    TDBLogon& operator=(const TDBLogon&) = delete;

    const std::string& TypeName() const { return m_typeName; }
    TUniConnection& GetConnection() { return *m_connection; }
    TDBLogonOption& GetLogonOption() { return *m_logonOption; }
    // Null while this build has no tunnel.
    TSSHConnection* GetSSHConnection() { return m_sshConnection.get(); }
    // The logon dialog, created by name on first use (headless runs never create one) and
    // handed the tunnel, the option and the connection.
    TObject& GetLogonForm();
    // Frees the logon dialog; the UI calls it before its window system shuts down. A later
    // GetLogonForm creates a new one.
    void FreeLogonForm() { m_logonForm.reset(); }

    // Headless logons. Failures raise "Can not via ini login database " / "Can not via cmd
    // login database " + database name + ". " + the server's message. Answer whether the
    // connection is open after AfterConnect. A password left empty by the file or the arguments
    // is taken from the environment (PasswordEnvironmentName of the logon option).
    bool LogonFromIni(const std::string& fileName, const std::string& section);
    bool LogonFromParams(const std::vector<std::string>& params);

    void Disconnect();
    bool IsConnected() const;
    // Makes sure the connection is usable before a conversion starts; never raises. A failed
    // reconnection is shown through the message handler and answered with false.
    bool EnsureConnected();
    std::string GetConnectionName() const;

    void SetMessageHandler(TLogonMessageHandler handler) { m_messageHandler = std::move(handler); }

private:
    void UseEnvironmentPassword();
    bool ConnectionUsable();
    void ShowMessage(const std::string& message) const;

    std::string m_typeName;
    std::unique_ptr<TUniConnection> m_connection;
    TSSHConnectionPtr m_sshConnection;
    std::unique_ptr<TDBLogonOption> m_logonOption;
    std::unique_ptr<TObject> m_logonForm;
    TLogonMessageHandler m_messageHandler;
};

}  // namespace corvantis
