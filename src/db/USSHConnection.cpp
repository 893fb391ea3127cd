/*
 * Builds the SSH tunnel of a logon with libssh. Connect drops any running tunnel and opens a
 * session set up only from the object's fields. It checks the server's host key against one
 * known_hosts file, logs on with the password, and binds a loopback port before handing the
 * session and the listening socket to a TSSHForwarder. Until the forwarder exists, the session
 * stays in a local owner, so a throw at any step frees it. Disconnect stops the forwarder's
 * thread, logs the errors it gathered, then destroys the forwarder before the session it uses.
 */
#include "db/USSHConnection.h"

#include "base/UAppFolders.h"
#include "base/ULog.h"
#include "db/USSHForwarder.h"
#include "db/USSHHostKey.h"

#include <libssh/libssh.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvantis {

namespace {

constexpr int kMaxPort = 65535;
// Caps the prompt rounds, so a server that keeps asking cannot hold the logon in a loop.
constexpr int kKeyboardInteractiveRounds = 5;
// Read and write for the owner only; applied to the known_hosts file whatever mode it had before.
constexpr mode_t kKnownHostsMode = 0600;

// Bound and listening on 127.0.0.1 only, or -1 when the port is taken (or cannot be used).
// SO_REUSEADDR lets the port of a tunnel that just closed be taken again despite connections still
// in TIME_WAIT; a port with a listener stays refused.
int ListenOnLoopback(int port)
{
    // Port 0 would let the system pick any port, and values above 65535 do not fit sin_port, so
    // both count as taken.
    if (port <= 0 || port > kMaxPort)
        return -1;
    const int listenSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenSocket < 0)
        return -1;
    const int reuse = 1;
    ::setsockopt(listenSocket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listenSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenSocket, SOMAXCONN) != 0) {
        ::close(listenSocket);
        return -1;
    }
    return listenSocket;
}

// For servers that take the password only through keyboard-interactive prompts.
int KeyboardInteractive(ssh_session session, const std::string& password)
{
    int result = ssh_userauth_kbdint(session, nullptr, nullptr);
    // Each round answers every prompt: one shown with echo gets an empty answer, and a hidden one
    // gets the password. The loop ends when the result is no longer SSH_AUTH_INFO or after
    // kKeyboardInteractiveRounds rounds, returning the last result as it is.
    for (int round = 0; result == SSH_AUTH_INFO && round < kKeyboardInteractiveRounds; ++round) {
        const int prompts = ssh_userauth_kbdint_getnprompts(session);
        for (int i = 0; i < prompts; ++i) {
            char echo = 0;
            ssh_userauth_kbdint_getprompt(session, static_cast<unsigned>(i), &echo);
            ssh_userauth_kbdint_setanswer(session, static_cast<unsigned>(i), echo ? "" : password.c_str());
        }
        result = ssh_userauth_kbdint(session, nullptr, nullptr);
    }
    return result;
}

}  // namespace

void TSSHConnection::TSessionFree::operator()(ssh_session_struct* session) const noexcept
{
    // A session that failed before or during ssh_connect is only freed; a connected one is
    // disconnected first.
    if (ssh_is_connected(session))
        ssh_disconnect(session);
    ssh_free(session);
}

TSSHConnection::TSSHConnection() : m_knownHostsFile(AppDataFolder("Corvantis") + kKnownHostsFileName) {}

TSSHConnection::~TSSHConnection() { Disconnect(); }

std::string TSSHConnection::ServerText() const { return m_sshHost + ":" + std::to_string(m_sshPort); }

void TSSHConnection::Connect()
{
    Disconnect();
    if (m_sshHost.empty())
        throw ESSHError("Can not connect to SSH server: no SSH host given.");
    // Until the move into m_session, the session lives only in this local owner, so any throw
    // below disconnects and frees it.
    TSessionPtr session = NewSession();
    if (ssh_connect(session.get()) != SSH_OK)
        throw ESSHError("Can not connect to SSH server " + ServerText() + ": " + ssh_get_error(session.get()));
    // The host key is checked before the password is sent, so the password never goes to a server
    // whose key was refused.
    VerifyHostKey(session.get());
    Authenticate(session.get());
    const int listenSocket = ListenOnFreeLocalPort();
    // The forwarder takes over listenSocket and closes it itself if it fails to start; it keeps
    // using the session, which is why m_session is declared first and so freed last.
    m_forwarder = std::make_unique<TSSHForwarder>(session.get(), listenSocket, m_sshHost, m_destPort, m_localPort);
    m_session = std::move(session);
    LogDebug("SSH tunnel: " + m_sshUserName + "@" + ServerText() + " forwards " + kLocalHost + ":" +
             std::to_string(m_localPort) + " to " + m_sshHost + ":" + std::to_string(m_destPort));
}

void TSSHConnection::Disconnect() noexcept
{
    if (m_forwarder) {
        // Stop joins the thread first, so TakeErrors sees every error it added, and nothing uses
        // the session when the forwarder and then the session are freed.
        m_forwarder->Stop();
        LogForwardingErrors();
        m_forwarder.reset();
    }
    m_session.reset();
}

// False before any Connect; once the forwarder's thread has marked the session lost, it stays
// false until the next Connect.
bool TSSHConnection::IsConnected() const { return m_forwarder && !m_forwarder->SessionLost(); }

TSSHEndpoint TSSHConnection::Open(int databasePort)
{
    SetDestPort(databasePort);
    Connect();
    // The local port is the one ListenOnFreeLocalPort settled on, which may be above the one used
    // by the last tunnel.
    return {kLocalHost, m_localPort};
}

TSSHConnection::TSessionPtr TSSHConnection::NewSession() const
{
    TSessionPtr session(ssh_new());
    if (!session)
        throw ESSHError("Can not create an SSH session.");
    const auto set = [&](ssh_options_e option, const void* value) {
        if (ssh_options_set(session.get(), option, value) != SSH_OK)
            throw ESSHError("Can not set up the SSH session for " + ServerText() + ": " +
                            ssh_get_error(session.get()));
    };
    const unsigned int port = static_cast<unsigned int>(m_sshPort);
    const long timeout = kTimeoutSeconds;
    const bool processConfig = false;   // the settings come from the logon, not from ~/.ssh/config
    set(SSH_OPTIONS_PROCESS_CONFIG, &processConfig);
    set(SSH_OPTIONS_HOST, m_sshHost.c_str());
    set(SSH_OPTIONS_PORT, &port);
    // With no user name the option is left unset and the library uses its own default user.
    if (!m_sshUserName.empty())
        set(SSH_OPTIONS_USER, m_sshUserName.c_str());
    set(SSH_OPTIONS_TIMEOUT, &timeout);
    set(SSH_OPTIONS_KNOWNHOSTS, m_knownHostsFile.c_str());
    set(SSH_OPTIONS_GLOBAL_KNOWNHOSTS, m_knownHostsFile.c_str());
    return session;
}

void TSSHConnection::VerifyHostKey(ssh_session_struct* session) const
{
    ssh_key key = nullptr;
    if (ssh_get_server_publickey(session, &key) != SSH_OK)
        throw ESSHError("Can not read the host key of SSH server " + ServerText() + ": " + ssh_get_error(session));
    // Owns the key from here on, so it is freed on every return and throw below.
    const std::unique_ptr<ssh_key_struct, decltype(&ssh_key_free)> keyOwner(key, &ssh_key_free);
    // Worked out before the check, since both the refusal and the question show the fingerprint.
    const TSSHHostKeyInfo info = DescribeHostKey(key);
    const std::string fingerprintText = "Fingerprint for the key received from server: " + info.fingerprint + ".";
    // A matching stored key passes at once. CHANGED, or OTHER (a stored key of another type), is
    // refused outright. UNKNOWN, or NOT_FOUND (no file yet), goes on to the question. Any other
    // answer is an error reading the file.
    switch (ssh_session_is_known_server(session)) {
    case SSH_KNOWN_HOSTS_OK:
        return;
    case SSH_KNOWN_HOSTS_CHANGED:
    case SSH_KNOWN_HOSTS_OTHER:
        throw ESSHError("The host key of SSH server " + ServerText() + " has changed. " + fingerprintText +
                        " The connection is refused; if the key was replaced on purpose, remove the old key of " +
                        ServerText() + " from \"" + m_knownHostsFile + "\".");
    case SSH_KNOWN_HOSTS_UNKNOWN:
    case SSH_KNOWN_HOSTS_NOT_FOUND:
        break;
    default:
        throw ESSHError("Can not check the host key of SSH server " + ServerText() + " in \"" + m_knownHostsFile +
                        "\": " + ssh_get_error(session));
    }
    if (!m_hostKeyQuestion)
        throw ESSHError("The authenticity of SSH server " + ServerText() + " can not be verified: its host key is " +
                        "not stored yet. " + fingerprintText + " Log on once interactively to accept the key.");
    if (!m_hostKeyQuestion(HostKeyQuestion(info)))
        throw ESSHError("The host key of SSH server " + ServerText() + " was not accepted. " + fingerprintText);
    // Stored only after the callback answered true; a refusal leaves the file unchanged.
    StoreHostKey(session);
    LogInfo("SSH tunnel: stored the host key of " + ServerText() + " (" + info.fingerprint + ")");
}

void TSSHConnection::StoreHostKey(ssh_session_struct* session) const
{
    const std::string failure = "Can not store the host key of SSH server " + ServerText() + " in \"" +
                                m_knownHostsFile + "\": ";
    // Created with owner-only rights before the library appends to it.
    const int file = ::open(m_knownHostsFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, kKnownHostsMode);
    // After a successful open, fchmod sets 0600 even on a file that already existed or whose mode
    // the umask narrowed; a failed open is reported with the system's reason.
    if (file < 0)
        throw ESSHError(failure + std::strerror(errno));
    ::fchmod(file, kKnownHostsMode);
    ::close(file);
    if (ssh_session_update_known_hosts(session) != SSH_OK)
        throw ESSHError(failure + ssh_get_error(session));
}

void TSSHConnection::Authenticate(ssh_session_struct* session) const
{
    // This first result decides the message below even when keyboard-interactive is tried
    // afterwards and also fails.
    const int result = ssh_userauth_password(session, nullptr, m_sshPassword.c_str());
    if (result == SSH_AUTH_SUCCESS)
        return;
    // Only a plain refusal falls back to keyboard-interactive, and only when the server lists that
    // method.
    if (result == SSH_AUTH_DENIED && (ssh_userauth_list(session, nullptr) & SSH_AUTH_METHOD_INTERACTIVE) &&
        KeyboardInteractive(session, m_sshPassword) == SSH_AUTH_SUCCESS)
        return;
    const std::string user = "user \"" + m_sshUserName + "\"";
    if (result == SSH_AUTH_DENIED)
        throw ESSHError("SSH server " + ServerText() + " refused the logon of " + user +
                        ": wrong user name or password.");
    // PARTIAL means the password was accepted but the server requires a further method, which this
    // class does not offer.
    if (result == SSH_AUTH_PARTIAL)
        throw ESSHError("SSH server " + ServerText() + " asks " + user + " for more than a password.");
    // Anything else, such as a dropped connection, is reported with the library's error text.
    throw ESSHError("Can not log on to SSH server " + ServerText() + " as " + user + ": " + ssh_get_error(session));
}

int TSSHConnection::ListenOnFreeLocalPort()
{
    // Tries kLocalPortsTried ports upward from m_localPort. With 4217 and 4218 taken, it returns a
    // socket on 4219 and m_localPort stays 4219. After 20 failures from 4217, it throws with
    // m_localPort at 4236.
    for (int tested = 1;; ++tested) {
        const int listenSocket = ListenOnLoopback(m_localPort);
        if (listenSocket >= 0)
            return listenSocket;
        if (tested == kLocalPortsTried)
            throw ESSHError("Can not use SSH tunneling: bing listen port error.");
        ++m_localPort;
    }
}

void TSSHConnection::LogForwardingErrors() noexcept
{
    // noexcept because Disconnect runs from the destructor; the errors are taken from the
    // forwarder first, so they are dropped rather than kept if logging throws.
    try {
        for (const auto& error : m_forwarder->TakeErrors())
            LogError(error);
    } catch (const std::exception&) {
        // Closing the tunnel must not fail because the log cannot be written.
    }
}

}  // namespace corvantis
