// Logon options: how to reach one database, and their four stored forms (per-user settings,
// INI section, command-line parameters, data-access connection).
#pragma once

#include "base/URttiUtil.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvantis {

class TSettingsStore;
class TUniConnection;
class TSSHConnection;

// The persisted part of the SSH tunnel settings.
class TSSHConnectionOption : public TObject {
public:
    std::string SSHHost;
    int SSHPort = 0;
    std::string SSHUserName;
    bool SSHSavePassword = false;
    std::string SSHPassword;             // plain text in memory only
    bool SSHPasswordEncrypted = false;   // set by loading
};

// Command-line parameters as "name=value" texts; names compare case-insensitively and the first
// occurrence wins. The value is everything after the first "=", trimmed.
std::string ParamValue(const std::vector<std::string>& params, std::string_view name);

// Root of the logon options: the password part and the recent-connection list.
class TLogonOption : public TObject {
public:
    const std::string& Password() const { return m_password; }
    void SetPassword(std::string password) { m_password = std::move(password); }
    bool SavePassword() const { return m_savePassword; }
    void SetSavePassword(bool savePassword) { m_savePassword = savePassword; }
    // Whether the last load found an encrypted password; saving always encrypts.
    bool PasswordEncrypted() const { return m_passwordEncrypted; }
    // The reason of the last failed Validate.
    const std::string& ErrorMessage() const { return m_errorMessage; }

    virtual std::string GetRegistryKey() const = 0;
    virtual bool Validate() = 0;
    virtual void LoadFromRegistry(TSettingsStore& store, const std::string& entryName);
    virtual void SaveToRegistry(TSettingsStore& store, const std::string& entryName);
    virtual void LoadFromIni(const std::string& fileName, const std::string& section);
    virtual void SaveToIni(const std::string& fileName, const std::string& section);
    virtual std::string GetDBType() const = 0;
    virtual void LoadFromParams(const std::vector<std::string>& params) = 0;
    // The parameters LoadFromParams reads back, password in plain text.
    virtual std::string GetParamsText() const = 0;
    // Never holds a password.
    virtual std::string GetDescription() const { return ""; }

    // The same operations on the user's own settings file.
    void LoadFromRegistry(const std::string& entryName);
    void SaveToRegistry(const std::string& entryName);

    // Recent connections below GetRegistryKey.
    std::string GetEntryKey(std::string_view entryName) const;
    std::vector<std::string> GetRecentNames(const TSettingsStore& store) const;
    std::vector<std::string> GetRecentNames() const;
    // "Last" + role + "Server": role "Source", "Dest" or "".
    std::string ReadLastName(TSettingsStore& store, std::string_view role) const;
    std::string ReadLastName(std::string_view role) const;
    void WriteLastName(TSettingsStore& store, std::string_view entryName, std::string_view role) const;
    void WriteLastName(std::string_view entryName, std::string_view role) const;

protected:
    void SetPasswordEncrypted(bool encrypted) { m_passwordEncrypted = encrypted; }
    void SetErrorMessage(std::string message) { m_errorMessage = std::move(message); }

private:
    std::string m_password;
    bool m_savePassword = false;
    bool m_passwordEncrypted = false;
    std::string m_errorMessage;
};

// A logon option of one database type: Unicode switch, SSH tunnel and the connection fields
// that both database options carry (user name, server, database, port as text).
class TDBLogonOption : public TLogonOption {
public:
    TDBLogonOption();
    ~TDBLogonOption() override;

    // A boolean as text, handed verbatim to the provider option "UseUnicode".
    const std::string& UseUnicode() const { return m_useUnicode; }
    void SetUseUnicode(std::string useUnicode) { m_useUnicode = std::move(useUnicode); }
    bool UseSSH() const { return m_useSSH; }
    void SetUseSSH(bool useSSH) { m_useSSH = useSSH; }
    TSSHConnectionOption& SSHOption() { return *m_sshOption; }
    const TSSHConnectionOption& SSHOption() const { return *m_sshOption; }

    const std::string& Username() const { return m_username; }
    void SetUsername(std::string username) { m_username = std::move(username); }
    const std::string& Server() const { return m_server; }
    void SetServer(std::string server) { m_server = std::move(server); }
    const std::string& Database() const { return m_database; }
    void SetDatabase(std::string database) { m_database = std::move(database); }
    const std::string& Port() const { return m_port; }
    void SetPort(std::string port) { m_port = std::move(port); }

    std::string GetRegistryKey() const override;
    // Username, Password, Server and Port must not be empty.
    bool Validate() override;
    void LoadFromRegistry(TSettingsStore& store, const std::string& entryName) override;
    void SaveToRegistry(TSettingsStore& store, const std::string& entryName) override;
    void LoadFromIni(const std::string& fileName, const std::string& section) override;
    void SaveToIni(const std::string& fileName, const std::string& section) override;
    std::string GetDBType() const override { return GetDBTypeName(); }
    void LoadFromParams(const std::vector<std::string>& params) override;
    std::string GetParamsText() const override;
    // GetParamsText with "******" in place of the password, for display.
    std::string GetMaskedParamsText() const;
    std::string GetDescription() const override;

    virtual void AssignFromConnection(const TUniConnection& connection) = 0;
    virtual void AssignToConnection(TUniConnection& connection) const = 0;
    // "PostgreSQL" / "Mysql".
    virtual std::string GetDBTypeName() const = 0;
    // sshConnection may be null while no tunnel object exists.
    virtual void AssignFrom(const TUniConnection& connection, const TSSHConnection* sshConnection);
    virtual void AssignTo(TUniConnection& connection, TSSHConnection* sshConnection) const;
    virtual void Init(TUniConnection& connection);
    // Right after a headless logon; never fails.
    virtual void AfterConnect(TUniConnection& connection);
    // The name of the environment variable that may hold this side's password for a headless
    // logon: CORVANTIS_POSTGRES_PASSWORD, CORVANTIS_MYSQL_PASSWORD.
    std::string PasswordEnvironmentName() const;
    // "user@server:port:database" from the connection's settings, empty parts left out.
    virtual std::string GetConnectionName(const TUniConnection& connection) const;

protected:
    // "postgres" / "mysql": the prefix of the command-line parameter names.
    virtual std::string ParamPrefix() const = 0;
    virtual std::string DefaultPort() const = 0;
    std::string ParamsText(std::string_view password) const;
    // The port as a number: defaultPort when none is given; a text that is no port from 1 to 65535
    // raises EConvertError naming it (it never silently becomes the default).
    int PortNumber(int defaultPort) const;
    void AssignFieldsFromConnection(const TUniConnection& connection);

private:
    std::string m_useUnicode;
    bool m_useSSH = false;
    std::unique_ptr<TSSHConnectionOption> m_sshOption;
    std::string m_username;
    std::string m_server;
    std::string m_database;
    std::string m_port;
};

// Restricts a file that now holds an encrypted password to its owner.
void RestrictToOwner(const std::string& fileName);

}  // namespace corvantis
