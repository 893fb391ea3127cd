/*
 * Loads and saves database logon settings in a per-user settings store, in INI files and as
 * command-line parameters, and copies them to and from a data-access connection. TLogonOption
 * keeps the password fields and the list of recent entries under GetRegistryKey. On every registry
 * or INI load and save, TDBLogonOption calls its base first and then handles the Unicode switch,
 * the SSH tunnel fields and the server fields. Passwords are plain text in memory and pass through
 * EncryptPassword whenever they are written; on load they are decrypted only when the stored flag
 * says so.
 */
#include "db/UDBLogonOption.h"

#include "base/UErrors.h"
#include "base/UIniCodec.h"
#include "base/UMyIniFile.h"
#include "base/USettingsStore.h"
#include "base/UStrUtils.h"
#include "db/UDBLogonTunnel.h"
#include "db/UPasswordCipher.h"
#include "db/UUniConnection.h"

#include <filesystem>
#include <sys/stat.h>

namespace corvantis {

namespace {

// Prefix of every GetRegistryKey result; GetEntryKey appends each entry after another backslash.
constexpr std::string_view kRegistryRoot = "Software\\Quorvane\\";
// A subkey with this name sits among the entries under the list key and is skipped by
// GetRecentNames.
constexpr std::string_view kLastTimeKey = "LastTime";
constexpr std::string_view kMaskedPassword = "******";
constexpr int kDefaultSSHPort = 22;
// Owner read and write only; the mode handed to UpdateFile for INI files that SaveToIni writes.
constexpr mode_t kSecretFileMode = 0600;
// The group and other permission bits that RestrictToOwner clears.
constexpr mode_t kGroupAndOtherBits = 077;

// Registry integers 0/1 for booleans.
std::string IntegerBoolText(bool value) { return value ? "1" : "0"; }

// m_useUnicode holds this "True"/"False" text after loading, and saving turns it back into a bool
// through TextToBool.
std::string TextOfBool(bool value) { return value ? "True" : "False"; }

long long StrToInt(std::string_view text)
{
    long long value = 0;
    // Unlike a plain TryParseInt, a failure raises EConvertError with the text quoted; blanks
    // around the number are accepted.
    if (!TryParseInt(text, value))
        throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return value;
}

// A value the entry must hold: the registry reports a missing one instead of answering a default.
std::string ReadRequired(TSettingsStore& store, const std::string& key, std::string_view name)
{
    // Raises with the same message that ReadRequiredInteger uses for a malformed value, so callers
    // see one error for both cases.
    if (!store.ValueExists(key, name))
        throw EConvertError("Invalid data type for '" + std::string(name) + "'");
    return store.ReadString(key, name);
}

long long ReadRequiredInteger(TSettingsStore& store, const std::string& key, std::string_view name)
{
    const std::string text = ReadRequired(store, key, name);
    const std::string trimmed = Trim(text);
    // Besides decimal integers, "True" and "False" in any case are read as 1 and 0, e.g. " true "
    // gives 1; anything else raises EConvertError.
    if (EqualsIgnoreCase(trimmed, "True"))
        return 1;
    if (EqualsIgnoreCase(trimmed, "False"))
        return 0;
    long long value = 0;
    if (!TryParseInt(trimmed, value))
        throw EConvertError("Invalid data type for '" + std::string(name) + "'");
    return value;
}

// A stored password: decrypted when it was saved encrypted and is not empty, else as stored.
std::string StoredPassword(const std::string& stored, bool encrypted)
{
    // An empty stored value stays empty even when the flag is set, which is what SaveToRegistry
    // writes for a password that is not saved.
    return encrypted && !stored.empty() ? DecryptPassword(stored) : stored;
}

std::string FullPath(const std::string& fileName)
{
    std::error_code error;
    // This overload of absolute does not throw; on error the name is used as given.
    const auto path = std::filesystem::absolute(fileName, error);
    return error ? fileName : path.string();
}

}  // namespace

std::string ParamValue(const std::vector<std::string>& params, std::string_view name)
{
    for (const auto& param : params) {
        const std::size_t equals = param.find('=');
        if (equals == std::string::npos)
            continue;
        // Both name and value are trimmed, so " Port = 5432 " matches "port" with value "5432". A
        // missing name and an empty value both give "".
        if (EqualsIgnoreCase(Trim(std::string_view(param).substr(0, equals)), name))
            return Trim(std::string_view(param).substr(equals + 1));
    }
    return "";
}

void RestrictToOwner(const std::string& fileName)
{
    struct stat status {};
    // Acts only when stat succeeds and some group or other bit is set. The 07777 mask keeps the
    // permission, setuid, setgid and sticky bits and drops the file-type bits, so 0644 becomes
    // 0600.
    if (::stat(fileName.c_str(), &status) == 0 && (status.st_mode & kGroupAndOtherBits) != 0)
        ::chmod(fileName.c_str(), status.st_mode & 07777 & ~kGroupAndOtherBits);
}

// ---- TLogonOption ----

void TLogonOption::LoadFromRegistry(TSettingsStore& store, const std::string& entryName)
{
    const std::string key = GetEntryKey(entryName);
    m_savePassword = store.ReadBool(key, "Save Password", false);
    // The flag is read before the password because it decides whether the stored text is
    // decrypted.
    m_passwordEncrypted = store.ReadBool(key, "PasswordEncrypted", false);
    m_password = StoredPassword(store.ReadString(key, "Password"), m_passwordEncrypted);
}

void TLogonOption::SaveToRegistry(TSettingsStore& store, const std::string& entryName)
{
    const std::string key = GetEntryKey(entryName);
    // Only a password the user chose to save is written; it is encrypted before the first write,
    // so if EncryptPassword throws, the entry is untouched.
    const std::string stored = m_savePassword && !m_password.empty() ? EncryptPassword(m_password) : "";
    store.WriteString(key, "Save Password", IntegerBoolText(m_savePassword));
    // Always 1, so the next load decrypts any stored password that is not empty.
    store.WriteString(key, "PasswordEncrypted", IntegerBoolText(true));
    store.WriteString(key, "Password", stored);
}

void TLogonOption::LoadFromIni(const std::string& fileName, const std::string& section)
{
    const TMyIniFile ini(FullPath(fileName));
    m_savePassword = ini.ReadBool(section, "SavePassword", false);
    m_passwordEncrypted = ini.ReadBool(section, "PasswordEncrypted", false);
    m_password = StoredPassword(ini.ReadString(section, "Password", ""), m_passwordEncrypted);
}

void TLogonOption::SaveToIni(const std::string& fileName, const std::string& section)
{
    // Unlike SaveToRegistry, the password is written whatever SavePassword says; the flag is only
    // recorded.
    TIniFile ini(fileName);
    ini.WriteBool(section, "SavePassword", m_savePassword);
    ini.WriteInteger(section, "PasswordEncrypted", 1);
    ini.WriteString(section, "Password", m_password.empty() ? "" : EncryptPassword(m_password));
    ini.UpdateFile(kSecretFileMode);
    // Also tightens a file that already existed with group or other bits, but only when a password
    // was written.
    if (!m_password.empty())
        RestrictToOwner(fileName);
}

void TLogonOption::LoadFromRegistry(const std::string& entryName)
{
    // These overloads each build a default TSettingsStore for a single call.
    TSettingsStore store;
    LoadFromRegistry(store, entryName);
}

void TLogonOption::SaveToRegistry(const std::string& entryName)
{
    TSettingsStore store;
    SaveToRegistry(store, entryName);
}

std::string TLogonOption::GetEntryKey(std::string_view entryName) const
{
    // Backslashes in the entry name become "//" so the name stays one subkey level, e.g.
    // "host\inst" is stored as "host//inst"; GetRecentNames reverses this.
    return GetRegistryKey() + "\\" + ReplaceAll(entryName, "\\", "//");
}

std::vector<std::string> TLogonOption::GetRecentNames(const TSettingsStore& store) const
{
    std::vector<std::string> names;
    for (const auto& subKey : store.SubKeys(GetRegistryKey())) {
        if (subKey == kLastTimeKey)
            continue;
        // Both "//" and "_$slash$_" map back to a backslash.
        names.push_back(ReplaceAll(ReplaceAll(subKey, "//", "\\"), "_$slash$_", "\\"));
    }
    return names;
}

std::vector<std::string> TLogonOption::GetRecentNames() const
{
    const TSettingsStore store;
    return GetRecentNames(store);
}

std::string TLogonOption::ReadLastName(TSettingsStore& store, std::string_view role) const
{
    // A value on the list key itself: role "Source" reads "LastSourceServer", and an empty role
    // reads "LastServer".
    return store.ReadString(GetRegistryKey(), "Last" + std::string(role) + "Server");
}

std::string TLogonOption::ReadLastName(std::string_view role) const
{
    TSettingsStore store;
    return ReadLastName(store, role);
}

void TLogonOption::WriteLastName(TSettingsStore& store, std::string_view entryName, std::string_view role) const
{
    store.WriteString(GetRegistryKey(), "Last" + std::string(role) + "Server", entryName);
}

void TLogonOption::WriteLastName(std::string_view entryName, std::string_view role) const
{
    TSettingsStore store;
    WriteLastName(store, entryName, role);
}

// ---- TDBLogonOption ----

TDBLogonOption::TDBLogonOption() : m_sshOption(std::make_unique<TSSHConnectionOption>()) {}

TDBLogonOption::~TDBLogonOption() = default;

std::string TDBLogonOption::GetRegistryKey() const
{
    std::string listName = GetDBTypeName();
    // Two type names are shortened for the key: "SQL Server" gives "SqlServerList" after the root,
    // and a name such as "Mysql" is used as it is, giving "MysqlList".
    if (listName == "PostgreSQL")
        listName = "Postgres";
    else if (listName == "SQL Server")
        listName = "SqlServer";
    return std::string(kRegistryRoot) + listName + "List";
}

bool TDBLogonOption::Validate()
{
    const std::pair<const std::string*, std::string_view> kChecks[] = {
        {&m_username, "Please enter Username."},
        {&Password(), "Please enter Password."},
        {&m_server, "Please enter Server (hostname or ip)."},
        {&m_port, "Please enter Port."},
    };
    // Fields are checked in order, and the first empty one stops the loop, so ErrorMessage names
    // only that field; a value of blanks counts as filled.
    for (const auto& [value, message] : kChecks) {
        if (value->empty()) {
            SetErrorMessage(std::string(message));
            return false;
        }
    }
    return true;
}

void TDBLogonOption::LoadFromRegistry(TSettingsStore& store, const std::string& entryName)
{
    TLogonOption::LoadFromRegistry(store, entryName);
    const std::string key = GetEntryKey(entryName);
    // A missing value gives "0", not "False"; a present one gives "True" or "False".
    m_useUnicode = store.ValueExists(key, "UseUnicode") ? TextOfBool(store.ReadBool(key, "UseUnicode", false)) : "0";
    m_useSSH = store.ReadBool(key, "UseSSH", false);
    // SSH fields are read only while the tunnel is on, so with it off m_sshOption keeps its
    // earlier values. SSHPort and SSHSavePassword are required and raise EConvertError when
    // missing or malformed.
    if (m_useSSH) {
        TSSHConnectionOption& ssh = *m_sshOption;
        ssh.SSHHost = store.ReadString(key, "SSHHost");
        ssh.SSHPort = static_cast<int>(ReadRequiredInteger(store, key, "SSHPort"));
        ssh.SSHUserName = store.ReadString(key, "SSHUserName");
        ssh.SSHSavePassword = ReadRequiredInteger(store, key, "SSHSavePassword") != 0;
        ssh.SSHPasswordEncrypted = store.ReadBool(key, "SSHPasswordEncrypted", false);
        ssh.SSHPassword = StoredPassword(store.ReadString(key, "SSHPassword"), ssh.SSHPasswordEncrypted);
    }
    m_server = store.ReadString(key, "Server");
    // Port is required and is rewritten through an integer, so a stored " 05432" becomes "5432".
    m_port = std::to_string(ReadRequiredInteger(store, key, "Port"));
    m_username = store.ReadString(key, "Username");
    m_database = store.ReadString(key, "Database");
}

void TDBLogonOption::SaveToRegistry(TSettingsStore& store, const std::string& entryName)
{
    // Converted before anything is written, so a bad port leaves the entry as it was.
    const long long port = StrToInt(m_port);
    const TSSHConnectionOption& ssh = *m_sshOption;
    // Encrypted before any write, like the port conversion; only saved when the tunnel is on, its
    // save flag is set and the password is not empty.
    const std::string sshPassword =
        m_useSSH && ssh.SSHSavePassword && !ssh.SSHPassword.empty() ? EncryptPassword(ssh.SSHPassword) : "";
    TLogonOption::SaveToRegistry(store, entryName);
    const std::string key = GetEntryKey(entryName);
    // UseUnicode and UseSSH are always written, the SSH values only while the tunnel is on, so an
    // entry keeps its old SSH values when the tunnel is switched off.
    store.WriteString(key, "UseUnicode", IntegerBoolText(TextToBool(m_useUnicode)));
    store.WriteString(key, "UseSSH", IntegerBoolText(m_useSSH));
    if (m_useSSH) {
        store.WriteString(key, "SSHHost", ssh.SSHHost);
        store.WriteString(key, "SSHPort", std::to_string(ssh.SSHPort));
        store.WriteString(key, "SSHUserName", ssh.SSHUserName);
        store.WriteString(key, "SSHSavePassword", IntegerBoolText(ssh.SSHSavePassword));
        store.WriteString(key, "SSHPasswordEncrypted", IntegerBoolText(true));
        store.WriteString(key, "SSHPassword", sshPassword);
    }
    store.WriteString(key, "Server", m_server);
    // Written from the converted integer, so "0080" is saved as "80".
    store.WriteString(key, "Port", std::to_string(port));
    store.WriteString(key, "Username", m_username);
    store.WriteString(key, "Database", m_database);
}

void TDBLogonOption::LoadFromIni(const std::string& fileName, const std::string& section)
{
    // The base opens the file on its own, so the file is read twice.
    TLogonOption::LoadFromIni(fileName, section);
    const TMyIniFile ini(FullPath(fileName));
    // Defaults differ from the registry form: a missing UseUnicode becomes "False", SSHPort falls
    // back to 22 and Port to the subclass's DefaultPort.
    m_useUnicode = TextOfBool(ini.ReadBool(section, "UseUnicode", false));
    m_useSSH = ini.ReadBool(section, "UseSSH", false);
    if (m_useSSH) {
        TSSHConnectionOption& ssh = *m_sshOption;
        ssh.SSHHost = ini.ReadString(section, "SSHHost", "");
        ssh.SSHPort = static_cast<int>(ini.ReadInteger(section, "SSHPort", kDefaultSSHPort));
        ssh.SSHUserName = ini.ReadString(section, "SSHUserName", "");
        ssh.SSHSavePassword = ini.ReadBool(section, "SSHSavePassword", false);
        ssh.SSHPasswordEncrypted = ini.ReadBool(section, "SSHPasswordEncrypted", false);
        ssh.SSHPassword = StoredPassword(ini.ReadString(section, "SSHPassword", ""), ssh.SSHPasswordEncrypted);
    }
    m_server = ini.ReadString(section, "Server", "");
    m_port = ini.ReadString(section, "Port", DefaultPort());
    m_username = ini.ReadString(section, "Username", "");
    m_database = ini.ReadString(section, "Database", "");
}

void TDBLogonOption::SaveToIni(const std::string& fileName, const std::string& section)
{
    // Encrypted first: a password that cannot be encrypted leaves the file untouched.
    const TSSHConnectionOption& ssh = *m_sshOption;
    // Both passwords are written whatever SavePassword and SSHSavePassword say; the SSH one only
    // while the tunnel is on.
    const std::string password = Password().empty() ? "" : EncryptPassword(Password());
    const std::string sshPassword = m_useSSH && !ssh.SSHPassword.empty() ? EncryptPassword(ssh.SSHPassword) : "";

    TIniFile ini(fileName);
    ini.WriteBool(section, "SavePassword", SavePassword());
    ini.WriteInteger(section, "PasswordEncrypted", 1);
    ini.WriteString(section, "Password", password);
    ini.WriteBool(section, "UseUnicode", TextToBool(m_useUnicode));
    ini.WriteBool(section, "UseSSH", m_useSSH);
    ini.WriteString(section, "DBType", GetDBTypeName());
    if (m_useSSH) {
        ini.WriteString(section, "SSHHost", ssh.SSHHost);
        ini.WriteInteger(section, "SSHPort", ssh.SSHPort);
        ini.WriteString(section, "SSHUserName", ssh.SSHUserName);
        ini.WriteBool(section, "SSHSavePassword", ssh.SSHSavePassword);
        ini.WriteInteger(section, "SSHPasswordEncrypted", 1);
        ini.WriteString(section, "SSHPassword", sshPassword);
    }
    ini.WriteString(section, "Server", m_server);
    ini.WriteString(section, "Port", m_port);
    ini.WriteString(section, "Username", m_username);
    ini.WriteString(section, "Database", m_database);
    ini.UpdateFile(kSecretFileMode);
    // Runs when either password was written.
    if (!password.empty() || !sshPassword.empty())
        RestrictToOwner(fileName);
}

void TDBLogonOption::LoadFromParams(const std::vector<std::string>& params)
{
    const std::string prefix = ParamPrefix() + "_";
    auto read = [&](std::string_view name) {
        std::string value = ParamValue(params, prefix + std::string(name));
        // The prefixed name is tried first (with prefix "mysql", "mysql_port" before "port"); a
        // prefixed name with an empty value falls back to the plain one.
        return value.empty() ? ParamValue(params, name) : value;
    };
    m_username = read("username");
    SetPassword(read("password"));
    m_server = read("server");
    m_database = read("database");
    m_port = read("port");
    // Lowered, so "TRUE" is kept as "true".
    m_useUnicode = LowerCase(read("unicode"));
}

std::string TDBLogonOption::ParamsText(std::string_view password) const
{
    const std::pair<std::string_view, std::string_view> kParams[] = {
        {"username", m_username}, {"password", password}, {"server", m_server},
        {"database", m_database}, {"port", m_port},       {"unicode", m_useUnicode},
    };
    std::string text;
    for (const auto& [name, value] : kParams)
        text += " " + ParamPrefix() + "_" + std::string(name) + "=\"" + std::string(value) + "\"";
    return text;
}

std::string TDBLogonOption::GetParamsText() const { return ParamsText(Password()); }

std::string TDBLogonOption::GetMaskedParamsText() const { return ParamsText(kMaskedPassword); }

std::string TDBLogonOption::GetDescription() const
{
    return "DBType: " + GetDBTypeName() + ", UseSSH: " + MapBoolToText(m_useSSH) + ", UseUnicode: " + m_useUnicode;
}

int TDBLogonOption::PortNumber(int defaultPort) const
{
    constexpr long long kMaxPort = 65535;
    // A blank port gives the default. TryParseInt trims, so " 5432 " passes, while "0", "70000"
    // and "54x" raise.
    if (Trim(m_port).empty())
        return defaultPort;
    long long port = 0;
    if (!TryParseInt(m_port, port) || port < 1 || port > kMaxPort)
        throw EConvertError("Port \"" + m_port + "\" is not a port number (1 to 65535).");
    return static_cast<int>(port);
}

std::string TDBLogonOption::PasswordEnvironmentName() const { return "CORVANTIS_" + UpperCase(ParamPrefix()) + "_PASSWORD"; }

void TDBLogonOption::AssignFieldsFromConnection(const TUniConnection& connection)
{
    m_username = connection.Username();
    SetPassword(connection.Password());
    m_server = connection.Server();
    m_database = connection.Database();
    m_port = std::to_string(connection.Port());
    m_useUnicode = connection.SpecificOptions().Value("UseUnicode");
}

void TDBLogonOption::AssignFrom(const TUniConnection& connection, const TSSHConnection* sshConnection)
{
    // UseSSH comes from the tunnel's state, the tunnel settings are copied into m_sshOption, and
    // then the subclass fills the connection fields.
    m_useSSH = SSHTunnelConnected(sshConnection);
    CopySSHSettingsFromTunnel(sshConnection, *m_sshOption);
    AssignFromConnection(connection);
}

void TDBLogonOption::AssignTo(TUniConnection& connection, TSSHConnection* sshConnection) const
{
    // The tunnel is set up before the subclass writes the connection fields.
    CopySSHSettingsToTunnel(*m_sshOption, sshConnection);
    AssignToConnection(connection);
}

// Empty defaults that subclasses may override.
void TDBLogonOption::Init(TUniConnection&) {}

void TDBLogonOption::AfterConnect(TUniConnection&) {}

std::string TDBLogonOption::GetConnectionName(const TUniConnection& connection) const
{
    std::string name;
    if (!connection.Username().empty())
        name += connection.Username() + "@";
    if (!connection.Server().empty())
        name += connection.Server() + ":";
    if (connection.Port() > 0)
        name += std::to_string(connection.Port()) + ":";
    name += connection.Database();
    // Only one trailing ':' is removed: user "u", server "h", port 5432 and no database give
    // "u@h:5432"; with no port either, the result is "u@h"; a user alone gives "u@".
    if (!name.empty() && name.back() == ':')
        name.pop_back();
    return name;
}

}  // namespace corvantis
