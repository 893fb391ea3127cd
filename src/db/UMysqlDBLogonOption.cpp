#include "db/UMysqlDBLogonOption.h"

#include "base/ULog.h"
#include "db/UDBLogonTunnel.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"

#include <exception>

namespace corvantis {

namespace {

constexpr int kDefaultMysqlPort = 3306;

long long ReadMaxAllowedPacket(TUniConnection& connection)
{
    try {
        TUniQuery query(&connection);
        query.SetSQL("SELECT @@global.max_allowed_packet");
        query.Open();
        return query.Eof() ? 0 : query.Field(0).AsLargeInt();
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

void TMysqlDBLogonOption::AssignToConnection(TUniConnection& connection) const
{
    connection.SetServer(Server());
    connection.SetPort(PortNumber(kDefaultMysqlPort));
    connection.SetUsername(Username());
    connection.SetPassword(Password());
    connection.SetDatabase(Database());
    connection.SpecificOptions().SetValue("UseUnicode", UseUnicode());
}

void TMysqlDBLogonOption::AssignFromConnection(const TUniConnection& connection)
{
    AssignFieldsFromConnection(connection);
}

void TMysqlDBLogonOption::AssignFrom(const TUniConnection& connection, const TSSHConnection* sshConnection)
{
    TDBLogonOption::AssignFrom(connection, sshConnection);
    // Behind a tunnel the connection points at the local end; the entry keeps the database port.
    if (UseSSH())
        SetPort(std::to_string(SSHTunnelDestinationPort(sshConnection)));
}

// The server's packet limit is only read and logged: a copy tool changes no global server setting.
// A row too large for it fails on its own with a message that names the setting.
void TMysqlDBLogonOption::AfterConnect(TUniConnection& connection)
{
    if (!connection.Connected())
        return;
    LogDebug("max_allowed_packet system value: " + std::to_string(ReadMaxAllowedPacket(connection)));
}

std::string TMysqlDBLogonOption::GetConnectionName(const TUniConnection& connection) const
{
    if (!UseSSH())
        return TDBLogonOption::GetConnectionName(connection);
    return "SSH " + Username() + "@" + SSHOption().SSHHost + ":" + Port() + ":" + Database();
}

CORVANTIS_REGISTER_CLASS(UMysqlDBLogonOption, TMysqlDBLogonOption);

}  // namespace corvantis
