// The SSH tunnel of a logon: logs on to an SSH server with a password, listens on a local port of
// 127.0.0.1 and forwards every connection on it to the database port, seen from the SSH server.
#pragma once

#include "base/UErrors.h"
#include "base/URttiUtil.h"

#include <functional>
#include <memory>
#include <string>

struct ssh_session_struct;

namespace corvantis {

class ESSHError : public EConvertError {
public:
    using EConvertError::EConvertError;
};

// Asked when the SSH server presents a host key that is not stored yet. Receives the confirmation
// text (OK/Cancel) and answers true to trust the key, which is then stored for later logons.
using TSSHHostKeyQuestion = std::function<bool(const std::string& question)>;

// Where the database connection goes while the tunnel is up.
struct TSSHEndpoint {
    std::string host;
    int port = 0;
};

class TSSHForwarder;

class TSSHConnection : public TObject {
public:
    static constexpr int kFirstLocalPort = 4217;
    static constexpr int kLocalPortsTried = 20;
    static constexpr int kTimeoutSeconds = 15;
    static constexpr const char* kLocalHost = "127.0.0.1";
    static constexpr const char* kPasswordAuthentication = "Password";
    static constexpr const char* kKnownHostsFileName = "known_hosts";

    // Host keys live in AppDataFolder("Corvantis") + "known_hosts"; raises that folder's
    // "Cannot create" error when it cannot be made.
    TSSHConnection();
    ~TSSHConnection() override;
    TSSHConnection(const TSSHConnection&) = delete;
    TSSHConnection& operator=(const TSSHConnection&) = delete;

    const std::string& SSHHost() const { return m_sshHost; }
    void SetSSHHost(std::string host) { m_sshHost = std::move(host); }
    int SSHPort() const { return m_sshPort; }
    void SetSSHPort(int port) { m_sshPort = port; }
    const std::string& SSHUserName() const { return m_sshUserName; }
    void SetSSHUserName(std::string userName) { m_sshUserName = std::move(userName); }
    const std::string& SSHPassword() const { return m_sshPassword; }
    void SetSSHPassword(std::string password) { m_sshPassword = std::move(password); }
    const std::string& AuthenticationKind() const { return m_authenticationKind; }

    // The local end: where the next start begins its search for a free port, and after a start the
    // port the tunnel listens on. Never reset: each start continues from the last port used.
    int LocalPort() const { return m_localPort; }
    // The database port on the far side, reached as SSHHost from the SSH server.
    int DestPort() const { return m_destPort; }
    void SetDestPort(int port) { m_destPort = port; }

    const std::string& KnownHostsFile() const { return m_knownHostsFile; }
    // Installed by an interactive logon; without it an unknown host key is refused.
    void SetHostKeyQuestion(TSSHHostKeyQuestion question) { m_hostKeyQuestion = std::move(question); }

    // Closes a running tunnel first, then logs on to the SSH server, checks its host key, takes the
    // first free local port from LocalPort() on and opens the channel to SSHHost:DestPort.
    // Raises ESSHError (or EConvertError) with the reason; the tunnel is then down.
    void Connect();
    // Stops forwarding, closes the channels and the SSH session. Safe to call at any time.
    void Disconnect() noexcept;
    // True while the tunnel is up and its SSH session alive.
    bool IsConnected() const;

    // SetDestPort(databasePort) and Connect; answers the host and port the database connection uses.
    TSSHEndpoint Open(int databasePort);

private:
    struct TSessionFree {
        void operator()(ssh_session_struct* session) const noexcept;
    };
    using TSessionPtr = std::unique_ptr<ssh_session_struct, TSessionFree>;

    std::string ServerText() const;
    TSessionPtr NewSession() const;
    void VerifyHostKey(ssh_session_struct* session) const;
    void StoreHostKey(ssh_session_struct* session) const;
    void Authenticate(ssh_session_struct* session) const;
    int ListenOnFreeLocalPort();
    void LogForwardingErrors() noexcept;

    std::string m_sshHost;
    int m_sshPort = 0;
    std::string m_sshUserName;
    std::string m_authenticationKind = kPasswordAuthentication;
    std::string m_sshPassword;
    int m_localPort = kFirstLocalPort;
    int m_destPort = 0;
    std::string m_knownHostsFile;
    TSSHHostKeyQuestion m_hostKeyQuestion;
    TSessionPtr m_session;                        // declared before the forwarder: freed after it
    std::unique_ptr<TSSHForwarder> m_forwarder;
};

}  // namespace corvantis
