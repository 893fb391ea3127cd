/*
 * Wraps the SSH tunnel object behind free functions, so callers that only forward-declare it can
 * still create, configure, query, start and stop it. Every accessor except StartSSHTunnel treats a
 * null tunnel as absent instead of failing.
 */
#include "db/UDBLogonTunnel.h"

#include "base/UErrors.h"
#include "db/UDBLogonOption.h"
#include "db/USSHConnection.h"

namespace corvantis {

// Deleting here, where the tunnel type is complete, lets the header declare the owning pointer
// with only a forward declaration.
void TSSHConnectionDeleter::operator()(TSSHConnection* tunnel) const noexcept
{
    std::unique_ptr<TSSHConnection> owned(tunnel);
}

TSSHConnectionPtr CreateSSHTunnel()
{
    // The object is built under the default deleter and then handed to the custom one; both simply
    // delete it.
    return TSSHConnectionPtr(std::make_unique<TSSHConnection>().release());
}

void CopySSHSettingsToTunnel(const TSSHConnectionOption& option, TSSHConnection* tunnel)
{
    if (!tunnel)
        return;
    tunnel->SetSSHHost(option.SSHHost);
    tunnel->SetSSHPort(option.SSHPort);
    tunnel->SetSSHUserName(option.SSHUserName);
    tunnel->SetSSHPassword(option.SSHPassword);
}

void CopySSHSettingsFromTunnel(const TSSHConnection* tunnel, TSSHConnectionOption& option)
{
    if (!tunnel)
        return;
    option.SSHHost = tunnel->SSHHost();
    option.SSHPort = tunnel->SSHPort();
    option.SSHUserName = tunnel->SSHUserName();
    option.SSHPassword = tunnel->SSHPassword();
}

bool SSHTunnelConnected(const TSSHConnection* tunnel) { return tunnel && tunnel->IsConnected(); }

int SSHTunnelDestinationPort(const TSSHConnection* tunnel) { return tunnel ? tunnel->DestPort() : 0; }

int StartSSHTunnel(TSSHConnection* tunnel, int destinationPort)
{
    if (!tunnel)
        throw EConvertError("SSH tunnel is not available.");
    return tunnel->Open(destinationPort).port;
}

void StopSSHTunnel(TSSHConnection* tunnel) noexcept
{
    if (tunnel)
        tunnel->Disconnect();
}

}  // namespace corvantis
