// What the logon procedure and the logon options need from the SSH tunnel, in one place.
#pragma once

#include <memory>

namespace corvantis {

class TSSHConnection;
class TSSHConnectionOption;

struct TSSHConnectionDeleter {
    void operator()(TSSHConnection* tunnel) const noexcept;
};
using TSSHConnectionPtr = std::unique_ptr<TSSHConnection, TSSHConnectionDeleter>;

// A new tunnel object for a logon procedure; null when this build has no tunnel.
TSSHConnectionPtr CreateSSHTunnel();

// Host, port, user name and password, from the option into the tunnel and back. A null tunnel
// takes nothing and gives nothing.
void CopySSHSettingsToTunnel(const TSSHConnectionOption& option, TSSHConnection* tunnel);
void CopySSHSettingsFromTunnel(const TSSHConnection* tunnel, TSSHConnectionOption& option);
// Whether the tunnel's channel is up; false for a null tunnel.
bool SSHTunnelConnected(const TSSHConnection* tunnel);
// The database port on the far side of the tunnel; 0 for a null tunnel.
int SSHTunnelDestinationPort(const TSSHConnection* tunnel);
// Starts the tunnel towards destinationPort and answers its local port. Raises the tunnel's own
// error, or "SSH tunnel is not available." for a null tunnel.
int StartSSHTunnel(TSSHConnection* tunnel, int destinationPort);
void StopSSHTunnel(TSSHConnection* tunnel) noexcept;

}  // namespace corvantis
