// Logon options: settings-store entries, INI sections, command-line parameters and connections.
#include "db/UMysqlDBLogonOption.h"
#include "db/UPostgresDBLogonOption.h"

#include "base/UErrors.h"
#include "base/UMyIniFile.h"
#include "base/USettingsStore.h"
#include "db/UUniConnection.h"
#include "logon/UDBObjectFactory.h"
#include "support/UTempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

namespace corvantis {
namespace {

using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;
using ::testing::UnorderedElementsAre;

// Settings-store keys under which each database type keeps its saved logon entries. The tests read
// stored values back through them.
constexpr const char* kPostgresList = "Software\\Quorvane\\PostgresList";
constexpr const char* kMysqlList = "Software\\Quorvane\\MysqlList";

// Sets every logon field except the tunnel. Several tests check the stored forms of exactly these
// values, such as the hex form of this password and port 5433.
void Fill(TDBLogonOption& option)
{
    option.SetUsername("ann");
    option.SetPassword("password");
    option.SetSavePassword(true);
    option.SetServer("dbhost");
    option.SetPort("5433");
    option.SetDatabase("sales");
    option.SetUseUnicode("True");
}

// Turns the SSH tunnel on with every tunnel field set, so that a save has all SSH values to write.
void FillSSH(TDBLogonOption& option)
{
    option.SetUseSSH(true);
    option.SSHOption().SSHHost = "gate";
    option.SSHOption().SSHPort = 2222;
    option.SSHOption().SSHUserName = "tunnel";
    option.SSHOption().SSHSavePassword = true;
    option.SSHOption().SSHPassword = "secret";
}

// Returns the permission bits of a file. The tests use it to check that files holding passwords
// end up as 0600.
mode_t FileMode(const std::string& fileName)
{
    struct stat status {};
    ::stat(fileName.c_str(), &status);
    return status.st_mode & 0777;
}

TEST(DBLogonOption, NamesTypesAndKeysPerDatabase)
{
    TPostgresDBLogonOption postgres;
    TMysqlDBLogonOption mysql;
    EXPECT_EQ(postgres.GetDBTypeName(), "PostgreSQL");
    EXPECT_EQ(postgres.GetDBType(), "PostgreSQL");
    EXPECT_EQ(postgres.GetRegistryKey(), kPostgresList);
    EXPECT_EQ(mysql.GetDBTypeName(), "Mysql");
    EXPECT_EQ(mysql.GetRegistryKey(), kMysqlList);
    // A backslash in the entry name is stored as "//", because a backslash separates key levels in
    // the store.
    EXPECT_EQ(postgres.GetEntryKey("CORP\\ann@db:5432:x"), "Software\\Quorvane\\PostgresList\\CORP//ann@db:5432:x");

    // The factory accepts both the short name and the provider name. The test itself maps "PG" to
    // Postgres before calling the factory.
    for (const std::string name : {"Postgres", "PostgreSQL", "PG"}) {
        SCOPED_TRACE(name);
        const auto option = TDBObjectFactory::CreateLogonOption(name == "PG" ? "Postgres" : name);
        EXPECT_NE(dynamic_cast<TPostgresDBLogonOption*>(option.get()), nullptr);
    }
    EXPECT_NE(dynamic_cast<TMysqlDBLogonOption*>(TDBObjectFactory::CreateLogonOption("Mysql").get()), nullptr);
    // An unsupported type fails with the class name the factory looked for, which is built from
    // the type name.
    EXPECT_THAT([] { TDBObjectFactory::CreateLogonOption("Oracle"); },
                ThrowsMessage<EConvertError>(StrEq("Can not find class type: UOracleDBLogonOption.TOracleDBLogonOption")));
}

TEST(DBLogonOption, ValidateReportsTheFirstMissingField)
{
    struct TCase {
        const char* username;
        const char* password;
        const char* server;
        const char* port;
        bool valid;
        const char* message;
    };
    // The rows fill the fields one at a time in the order username, password, server, port. Only
    // the first missing field is reported.
    const TCase cases[] = {
        {"", "", "", "", false, "Please enter Username."},
        {"ann", "", "h", "1", false, "Please enter Password."},
        {"ann", "pw", "", "", false, "Please enter Server (hostname or ip)."},
        {"ann", "pw", "h", "", false, "Please enter Port."},
        {"ann", "pw", "h", "1", true, "earlier"},   // the database name is not checked
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        TMysqlDBLogonOption option;
        option.SetUsername(c.username);
        option.SetPassword(c.password);
        option.SetServer(c.server);
        option.SetPort(c.port);
        EXPECT_EQ(option.Validate(), c.valid);
        if (!c.valid) {
            EXPECT_EQ(option.ErrorMessage(), c.message);
        }
    }
    // A later successful Validate leaves the old message in place, so ErrorMessage means something
    // only after Validate returned false.
    TMysqlDBLogonOption option;
    EXPECT_FALSE(option.Validate());
    option.SetUsername("ann");
    option.SetPassword("pw");
    option.SetServer("h");
    option.SetPort("1");
    EXPECT_TRUE(option.Validate());
    EXPECT_EQ(option.ErrorMessage(), "Please enter Username.");   // left as it was
}

TEST(DBLogonOption, SettingsStoreEntryLayoutAndRoundTrip)
{
    test::TTempDir dir;
    TSettingsStore store(dir.File("settings.ini"));
    TPostgresDBLogonOption option;
    Fill(option);
    FillSSH(option);
    // The entry name, in the usual user@server:port:database form, becomes the last key level
    // under the type's list key.
    option.SaveToRegistry(store, "ann@dbhost:5433:sales");

    const std::string key = std::string(kPostgresList) + "\\ann@dbhost:5433:sales";
    // Values are written in this fixed order, with the password fields first and the connection
    // fields last. The SSH values appear only because the tunnel is on.
    EXPECT_THAT(store.ValueNames(key),
                ElementsAre("Save Password", "PasswordEncrypted", "Password", "UseUnicode", "UseSSH", "SSHHost",
                            "SSHPort", "SSHUserName", "SSHSavePassword", "SSHPasswordEncrypted", "SSHPassword",
                            "Server", "Port", "Username", "Database"));
    // Booleans are stored here as "1" and "0", unlike the store's own WriteBool. The password is
    // kept only in its hex-encrypted form.
    EXPECT_EQ(store.ReadString(key, "Save Password"), "1");
    EXPECT_EQ(store.ReadString(key, "PasswordEncrypted"), "1");
    EXPECT_EQ(store.ReadString(key, "Password"), "B092D9E9C0ACB5F4");
    EXPECT_EQ(store.ReadString(key, "SSHPassword"), "C6C29806552C0F3C");
    EXPECT_EQ(store.ReadString(key, "UseUnicode"), "1");
    EXPECT_EQ(store.ReadString(key, "Port"), "5433");
    // The settings file is owner-only once a password has been saved into it.
    EXPECT_EQ(FileMode(store.FileName()), 0600u);

    // Loading decrypts both passwords and turns the stored "1" back into "True" for UseUnicode.
    TPostgresDBLogonOption loaded;
    loaded.LoadFromRegistry(store, "ann@dbhost:5433:sales");
    EXPECT_EQ(loaded.Username(), "ann");
    EXPECT_EQ(loaded.Password(), "password");
    EXPECT_TRUE(loaded.SavePassword());
    EXPECT_TRUE(loaded.PasswordEncrypted());
    EXPECT_EQ(loaded.Server(), "dbhost");
    EXPECT_EQ(loaded.Port(), "5433");
    EXPECT_EQ(loaded.Database(), "sales");
    EXPECT_EQ(loaded.UseUnicode(), "True");
    EXPECT_TRUE(loaded.UseSSH());
    EXPECT_EQ(loaded.SSHOption().SSHHost, "gate");
    EXPECT_EQ(loaded.SSHOption().SSHPort, 2222);
    EXPECT_EQ(loaded.SSHOption().SSHUserName, "tunnel");
    EXPECT_TRUE(loaded.SSHOption().SSHSavePassword);
    EXPECT_TRUE(loaded.SSHOption().SSHPasswordEncrypted);
    EXPECT_EQ(loaded.SSHOption().SSHPassword, "secret");
}

TEST(DBLogonOption, SettingsStoreKeepsNoPasswordUnlessAsked)
{
    test::TTempDir dir;
    TSettingsStore store(dir.File("settings.ini"));
    TMysqlDBLogonOption option;
    Fill(option);
    option.SetSavePassword(false);
    // Any UseUnicode text that is not a true value is saved as "0" and loads back as "False".
    option.SetUseUnicode("garbage");
    option.SaveToRegistry(store, "e");
    const std::string key = std::string(kMysqlList) + "\\e";
    // Without SavePassword, the Password value is still written, but empty: the default "missing"
    // is not returned.
    EXPECT_EQ(store.ReadString(key, "Password", "missing"), "");
    EXPECT_EQ(store.ReadString(key, "Save Password"), "0");
    EXPECT_EQ(store.ReadString(key, "UseUnicode"), "0");
    EXPECT_FALSE(store.ValueExists(key, "SSHHost"));   // only written for a tunnel

    TMysqlDBLogonOption loaded;
    loaded.LoadFromRegistry(store, "e");
    EXPECT_EQ(loaded.Password(), "");
    EXPECT_EQ(loaded.UseUnicode(), "False");
}

TEST(DBLogonOption, SettingsStoreEntriesWrittenByHandAndBadPorts)
{
    test::TTempDir dir;
    TSettingsStore store(dir.File("settings.ini"));
    const std::string key = std::string(kPostgresList) + "\\old";
    // This entry is written by hand and has no PasswordEncrypted value, so the password is taken
    // as plain text and the absent values get defaults.
    store.WriteString(key, "Password", "plain text");
    store.WriteString(key, "Port", "5432");
    TPostgresDBLogonOption option;
    option.LoadFromRegistry(store, "old");
    EXPECT_EQ(option.Password(), "plain text");   // no "PasswordEncrypted": taken as stored
    EXPECT_FALSE(option.PasswordEncrypted());
    // A missing UseUnicode loads as "0", not as the "False" that a stored "0" gives.
    EXPECT_EQ(option.UseUnicode(), "0");           // no "UseUnicode"
    EXPECT_FALSE(option.SavePassword());

    // Once PasswordEncrypted is set, the password must be hex, and any other text makes the load
    // throw.
    store.WriteString(key, "PasswordEncrypted", "1");
    store.WriteString(key, "Password", "not hex");
    EXPECT_THAT([&] { option.LoadFromRegistry(store, "old"); },
                ThrowsMessage<EConvertError>(StrEq("Error: not a Hex String")));

    // Loading an entry that does not exist fails at its port, and the attempt creates no key.
    EXPECT_THAT([&] { option.LoadFromRegistry(store, "absent"); },
                ThrowsMessage<EConvertError>(StrEq("Invalid data type for 'Port'")));
    EXPECT_FALSE(store.KeyExists(std::string(kPostgresList) + "\\absent"));

    TPostgresDBLogonOption bad;
    Fill(bad);
    bad.SetPort("54x");
    // A port that is not an integer is refused before anything is written, so no partial entry is
    // left behind.
    EXPECT_THAT([&] { bad.SaveToRegistry(store, "bad"); },
                ThrowsMessage<EConvertError>(StrEq("'54x' is not a valid integer value")));
    EXPECT_FALSE(store.KeyExists(std::string(kPostgresList) + "\\bad"));   // nothing half-written
}

TEST(DBLogonOption, RecentNamesAndLastNames)
{
    test::TTempDir dir;
    TSettingsStore store(dir.File("settings.ini"));
    TMysqlDBLogonOption option;
    Fill(option);
    option.SaveToRegistry(store, "CORP\\ann@dbhost:3306");
    option.SaveToRegistry(store, "root@db:3306:app");
    // A name with characters that are special in INI files is stored and listed back unchanged.
    option.SaveToRegistry(store, "a=b]c%d");
    // The LastTime subkey is left out of the recent names. The "_$slash$_" spelling in a key name
    // is read back as a backslash.
    store.WriteString(std::string(kMysqlList) + "\\LastTime", "x", "1");
    store.WriteString(std::string(kMysqlList) + "\\a_$slash$_b", "x", "1");
    EXPECT_TRUE(store.KeyExists(std::string(kMysqlList) + "\\CORP//ann@dbhost:3306"));
    EXPECT_THAT(option.GetRecentNames(store),
                UnorderedElementsAre("CORP\\ann@dbhost:3306", "root@db:3306:app", "a\\b", "a=b]c%d"));

    // The last name is kept as a value named Last<prefix>Server on the list key, and an empty
    // prefix gives LastServer. A prefix never written reads as empty.
    EXPECT_EQ(option.ReadLastName(store, "Source"), "");
    option.WriteLastName(store, "root@db:3306:app", "Dest");
    option.WriteLastName(store, "solo", "");
    EXPECT_EQ(option.ReadLastName(store, "Dest"), "root@db:3306:app");
    EXPECT_EQ(store.ReadString(kMysqlList, "LastDestServer"), "root@db:3306:app");
    EXPECT_EQ(store.ReadString(kMysqlList, "LastServer"), "solo");
}

TEST(DBLogonOption, IniSectionInKeyOrderAndRoundTrip)
{
    test::TTempDir dir;
    const std::string file = dir.File("session.uld");
    TMysqlDBLogonOption option;
    Fill(option);
    // Unlike the settings store, the session file gets the encrypted password even without
    // SavePassword, which is why it becomes owner-only.
    option.SetSavePassword(false);   // the session file still receives the encrypted password
    option.SetPort("3307");
    option.SaveToIni(file, "TargetDB");
    // The section is written with CRLF line ends in a fixed key order that also records DBType.
    // While the tunnel is off, UseSSH is the only SSH value written.
    EXPECT_EQ(TIniFile(file).Text(),
              "[TargetDB]\r\nSavePassword=0\r\nPasswordEncrypted=1\r\nPassword=B092D9E9C0ACB5F4\r\nUseUnicode=1\r\n"
              "UseSSH=0\r\nDBType=Mysql\r\nServer=dbhost\r\nPort=3307\r\nUsername=ann\r\nDatabase=sales\r\n");
    EXPECT_EQ(FileMode(file), 0600u);

    TMysqlDBLogonOption loaded;
    loaded.LoadFromIni(file, "TargetDB");
    EXPECT_EQ(loaded.Password(), "password");
    EXPECT_TRUE(loaded.PasswordEncrypted());
    EXPECT_FALSE(loaded.SavePassword());
    EXPECT_EQ(loaded.UseUnicode(), "True");
    EXPECT_EQ(loaded.Server(), "dbhost");
    EXPECT_EQ(loaded.Port(), "3307");
    EXPECT_EQ(loaded.Username(), "ann");
    EXPECT_EQ(loaded.Database(), "sales");
    EXPECT_FALSE(loaded.UseSSH());
}

TEST(DBLogonOption, IniSectionWithTunnelAndDefaults)
{
    test::TTempDir dir;
    const std::string file = dir.File("session.uls");
    {
        // A hand-written session file with another section and a tunnel but no connection fields.
        // It is made world-readable so that the later save has to change its mode.
        std::ofstream out(file);
        out << "[Load]\r\nConvertType=TableSetToTable\r\n"
            << "[SourceDB]\r\nUseSSH=1\r\nSSHHost=gate\r\nSSHPasswordEncrypted=1\r\nSSHPassword=c674189085e99f71\r\n";
    }
    ::chmod(file.c_str(), 0644);
    TPostgresDBLogonOption option;
    // Missing values take defaults: the Postgres port, UseUnicode "False" and SSH port 22. The
    // lower-case hex password decrypts all the same.
    option.LoadFromIni(file, "SourceDB");
    EXPECT_EQ(option.Port(), "5432");
    EXPECT_EQ(option.UseUnicode(), "False");
    EXPECT_EQ(option.SSHOption().SSHPort, 22);
    EXPECT_EQ(option.SSHOption().SSHPassword, "secret");
    TMysqlDBLogonOption mysql;
    // TargetDB is not in the file, so every value comes from the Mysql defaults, port 3306 among
    // them.
    mysql.LoadFromIni(file, "TargetDB");
    EXPECT_EQ(mysql.Port(), "3306");

    Fill(option);
    option.SetUseSSH(true);
    option.SSHOption().SSHSavePassword = false;   // written encrypted all the same
    option.SaveToIni(file, "SourceDB");
    const TIniFile ini(file);
    // Keys already in the section keep their places and new keys are appended after them, so the
    // order differs from that of a freshly written section.
    EXPECT_THAT(ini.ReadSection("SourceDB"),
                ElementsAre("UseSSH", "SSHHost", "SSHPasswordEncrypted", "SSHPassword", "SavePassword",
                            "PasswordEncrypted", "Password", "UseUnicode", "DBType", "SSHPort", "SSHUserName",
                            "SSHSavePassword", "Server", "Port", "Username", "Database"));
    // The rewritten password is upper-case hex, and the Load section is left untouched.
    EXPECT_EQ(ini.ReadString("SourceDB", "SSHPassword", ""), "C6C29806552C0F3C");
    EXPECT_EQ(ini.ReadString("SourceDB", "DBType", ""), "PostgreSQL");
    EXPECT_EQ(ini.ReadString("Load", "ConvertType", ""), "TableSetToTable");
    EXPECT_EQ(FileMode(file), 0600u);   // it holds an encrypted password now
}

TEST(DBLogonOption, ParamsWithPrefixFallbackAndUnicode)
{
    struct TCase {
        std::vector<std::string> params;
        const char* server;
        const char* unicode;
    };
    // Parameters with this type's prefix (postgres_) win over unprefixed ones, but an empty
    // prefixed value falls back to the unprefixed one. Names match regardless of case, and values
    // are trimmed. The unicode value is lower-cased and stays empty when not given. Among
    // duplicates the first occurrence wins, and another type's prefix is ignored.
    const TCase cases[] = {
        {{"server=a", "postgres_server=b"}, "b", ""},
        {{"postgres_server=", "server=a"}, "a", ""},
        {{"POSTGRES_SERVER= c ", "unicode= TRUE "}, "c", "true"},
        {{"mysql_server=m", "server=s", "server=t"}, "s", ""},   // the first occurrence wins
        {{"postgres_unicode=False", "unicode=true"}, "", "false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        TPostgresDBLogonOption option;
        option.LoadFromParams(c.params);
        EXPECT_EQ(option.Server(), c.server);
        EXPECT_EQ(option.UseUnicode(), c.unicode);
        EXPECT_FALSE(option.UseSSH());
    }
    TMysqlDBLogonOption mysql;
    // For Mysql the mysql_ prefix applies, so the postgres_ value and an unrelated parameter such
    // as session are ignored.
    mysql.LoadFromParams({"postgres_username=pg", "mysql_username=my", "password=pw", "port=3307",
                          "mysql_database=shop", "session=x.uld"});
    EXPECT_EQ(mysql.Username(), "my");
    EXPECT_EQ(mysql.Password(), "pw");
    EXPECT_EQ(mysql.Port(), "3307");
    EXPECT_EQ(mysql.Database(), "shop");
}

TEST(DBLogonOption, ParamsTextAndDescriptionNeverShowMore)
{
    TPostgresDBLogonOption option;
    Fill(option);
    option.SetPassword("p\"w");
    // The order is username, password, server, database, port, unicode. Each value is copied
    // between the quotes unchanged, so the quote inside the password appears as it is.
    EXPECT_EQ(option.GetParamsText(),
              " postgres_username=\"ann\" postgres_password=\"p\"w\" postgres_server=\"dbhost\""
              " postgres_database=\"sales\" postgres_port=\"5433\" postgres_unicode=\"True\"");
    // The masked form puts a fixed run of six asterisks in place of a three-character password, so
    // the mask does not reveal the length.
    EXPECT_EQ(option.GetMaskedParamsText(),
              " postgres_username=\"ann\" postgres_password=\"******\" postgres_server=\"dbhost\""
              " postgres_database=\"sales\" postgres_port=\"5433\" postgres_unicode=\"True\"");
    // The description shows UseSSH as 0 or -1 and UseUnicode as stored, which is empty when never
    // set.
    EXPECT_EQ(option.GetDescription(), "DBType: PostgreSQL, UseSSH: 0, UseUnicode: True");
    TMysqlDBLogonOption mysql;
    mysql.SetUseSSH(true);
    mysql.SetUsername("u");
    mysql.SetPort("3306");
    EXPECT_EQ(mysql.GetDescription(), "DBType: Mysql, UseSSH: -1, UseUnicode: ");
    EXPECT_EQ(mysql.GetParamsText(),
              " mysql_username=\"u\" mysql_password=\"\" mysql_server=\"\" mysql_database=\"\" mysql_port=\"3306\""
              " mysql_unicode=\"\"");
}

TEST(DBLogonOption, AssignsToAndFromTheConnection)
{
    TPostgresDBLogonOption option;
    Fill(option);
    TUniConnection connection("PostgreSQL");
    // The port text becomes the connection's integer port, and UseUnicode goes into its specific
    // options. The connection name joins user, server, port and database.
    option.AssignTo(connection, nullptr);
    EXPECT_EQ(connection.Username(), "ann");
    EXPECT_EQ(connection.Password(), "password");
    EXPECT_EQ(connection.Server(), "dbhost");
    EXPECT_EQ(connection.Database(), "sales");
    EXPECT_EQ(connection.Port(), 5433);
    EXPECT_EQ(connection.SpecificOptions().Value("UseUnicode"), "True");
    EXPECT_EQ(option.GetConnectionName(connection), "ann@dbhost:5433:sales");

    // A port that is no port is refused by name; it never silently becomes the default.
    for (const char* bad : {"x", "70000", "0", "-1"}) {
        // Each of these is refused: a non-number, a value above 65535, zero and a negative number.
        option.SetPort(bad);
        EXPECT_THROW(option.AssignToConnection(connection), EConvertError) << bad;
    }
    // An empty port takes the type's default: 5432 for Postgres and 3306 for Mysql.
    option.SetPort("");
    option.AssignToConnection(connection);
    EXPECT_EQ(connection.Port(), 5432);
    TMysqlDBLogonOption mysql;
    mysql.SetPort("");
    mysql.AssignToConnection(connection);
    EXPECT_EQ(connection.Port(), 3306);

    connection.SetServer("other");
    connection.SetUsername("bob");
    connection.SpecificOptions().SetValue("UseUnicode", "False");
    TPostgresDBLogonOption copy;
    // AssignFrom copies the connection back, including its port as text, so the copy gets 3306
    // from the last Mysql assignment.
    copy.AssignFrom(connection, nullptr);
    EXPECT_EQ(copy.Server(), "other");
    EXPECT_EQ(copy.Username(), "bob");
    EXPECT_EQ(copy.Port(), "3306");
    EXPECT_EQ(copy.UseUnicode(), "False");
    EXPECT_FALSE(copy.UseSSH());
}

TEST(DBLogonOption, ConnectionNames)
{
    TUniConnection connection("MySQL");
    TMysqlDBLogonOption option;
    connection.SetServer("dbhost");
    connection.SetPort(3306);
    // Parts that are empty or zero are left out: with no user there is no "user@", and port 0
    // gives no ":port".
    EXPECT_EQ(option.GetConnectionName(connection), "dbhost:3306");
    connection.SetPort(0);
    EXPECT_EQ(option.GetConnectionName(connection), "dbhost");
    connection.SetUsername("CORP\\ann");
    connection.SetDatabase("app");
    // The database is still appended after the server when the port is left out.
    EXPECT_EQ(option.GetConnectionName(connection), "CORP\\ann@dbhost:app");

    // With the tunnel on, the name comes from the option's own values and the SSH host, prefixed
    // with "SSH ", and no longer from the connection.
    option.SetUseSSH(true);
    option.SetUsername("root");
    option.SetPort("3306");
    option.SetDatabase("shop");
    option.SSHOption().SSHHost = "gate";
    EXPECT_EQ(option.GetConnectionName(connection), "SSH root@gate:3306:shop");
}

}  // namespace
}  // namespace corvantis
