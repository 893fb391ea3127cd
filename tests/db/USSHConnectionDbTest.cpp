// The SSH tunnel against the throwaway OpenSSH server, forwarding to the throwaway MariaDB.
#include "db/USSHConnection.h"

#include "db/USSHHostKey.h"
#include "support/USshTestServer.h"
#include "support/UTempDir.h"

#include <gmock/gmock.h>
#include <libssh/libssh.h>
#include <mysql.h>

#include <arpa/inet.h>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace corvantis::test {
namespace {

using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::StartsWith;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// A socket listening on address:port for as long as it lives; Listening() tells whether it got it.
class THeldPort {
public:
    // The port stays reserved until the object is destroyed. SO_REUSEADDR lets a port left in
    // TIME_WAIT be bound again. Passing false checks whether the address is really free.
    explicit THeldPort(int port, const char* address = "127.0.0.1", bool reuse = true)
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        if (reuse)
            ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(static_cast<std::uint16_t>(port));
        ::inet_pton(AF_INET, address, &where.sin_addr);
        // Listening is true only when both bind and listen succeeded. A failed socket call leaves
        // -1, and then bind fails too.
        m_listening = ::bind(m_socket, reinterpret_cast<const sockaddr*>(&where), sizeof where) == 0 &&
                      ::listen(m_socket, 4) == 0;
    }
    ~THeldPort() { ::close(m_socket); }
    THeldPort(const THeldPort&) = delete;
    THeldPort& operator=(const THeldPort&) = delete;
    bool Listening() const { return m_listening; }

private:
    int m_socket = -1;
    bool m_listening = false;
};

// Probes upward from port with temporary listeners that close again at once. The port returned was
// free when checked but is not reserved.
int FirstFreePortFrom(int port)
{
    while (!THeldPort(port).Listening())
        ++port;
    return port;
}

// Holds count consecutive ports from first. Each element keeps its port bound until the vector is
// cleared or destroyed, and a port already taken only gives a holder that is not listening.
std::vector<std::unique_ptr<THeldPort>> HoldPorts(int first, int count)
{
    std::vector<std::unique_ptr<THeldPort>> held;
    for (int port = first; port < first + count; ++port)
        held.push_back(std::make_unique<THeldPort>(port));
    return held;
}

// Runs one query through host:port and answers the first value of its first row.
std::string QueryThrough(const TSSHEndpoint& endpoint, const TServerSettings& my, const std::string& sql)
{
    // The deleter closes the connection on every return path.
    std::unique_ptr<MYSQL, decltype(&mysql_close)> conn(mysql_init(nullptr), &mysql_close);
    // No database is selected. Failures are returned as text beginning "connect failed: " or
    // "query failed: ", so tests can match the text instead of aborting.
    if (!mysql_real_connect(conn.get(), endpoint.host.c_str(), my.user.c_str(), my.password.c_str(), nullptr,
                            static_cast<unsigned>(endpoint.port), nullptr, 0))
        return std::string("connect failed: ") + mysql_error(conn.get());
    if (mysql_query(conn.get(), sql.c_str()) != 0)
        return std::string("query failed: ") + mysql_error(conn.get());
    std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> result(mysql_store_result(conn.get()),
                                                                    &mysql_free_result);
    MYSQL_ROW row = result ? mysql_fetch_row(result.get()) : nullptr;
    if (!row || !row[0])
        return "no row";
    // Taking the length from mysql_fetch_lengths keeps values with embedded NULs whole.
    return std::string(row[0], mysql_fetch_lengths(result.get())[0]);
}

class SSHTunnel : public ::testing::Test {
protected:
    // XDG_CONFIG_HOME is pointed at a fresh temporary folder, so each test starts without a stored
    // known_hosts file and the user's own file is untouched. The old value is kept for TearDown.
    void SetUp() override
    {
        CORVANTIS_REQUIRE_SSH_SERVER();
        m_ssh = *SshServer();
        m_my = *MysqlServer();
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            m_oldConfigHome = old;
        ::setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
    }
    void TearDown() override
    {
        // Restores the environment as it was, unsetting the variable if it was not set before.
        if (m_oldConfigHome)
            ::setenv("XDG_CONFIG_HOME", m_oldConfigHome->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

    // A tunnel to the test SSH server that forwards to the MariaDB port. No host key question is
    // set, so an unknown key is refused.
    std::unique_ptr<TSSHConnection> NewTunnel() const
    {
        auto tunnel = std::make_unique<TSSHConnection>();
        tunnel->SetSSHHost(m_ssh.host);
        tunnel->SetSSHPort(m_ssh.port);
        tunnel->SetSSHUserName(m_ssh.user);
        tunnel->SetSSHPassword(m_ssh.password);
        tunnel->SetDestPort(m_my.port);
        return tunnel;
    }
    // Accepts any host key, for tests that are not about key checking.
    std::unique_ptr<TSSHConnection> NewTrustingTunnel() const
    {
        auto tunnel = NewTunnel();
        tunnel->SetHostKeyQuestion([](const std::string&) { return true; });
        return tunnel;
    }

    std::string KnownHostsFile() const { return m_config.Path() + "/Corvantis/known_hosts"; }
    std::string ServerText() const { return m_ssh.host + ":" + std::to_string(m_ssh.port); }

    // The server's key fingerprint, read with a session of the test's own.
    std::string ServerFingerprint() const
    {
        // A separate libssh session with config-file processing off, so only the host and port
        // decide where it connects. It reads the server's key and never authenticates.
        std::unique_ptr<ssh_session_struct, decltype(&ssh_free)> session(ssh_new(), &ssh_free);
        const unsigned int port = static_cast<unsigned int>(m_ssh.port);
        const bool processConfig = false;
        ssh_options_set(session.get(), SSH_OPTIONS_PROCESS_CONFIG, &processConfig);
        ssh_options_set(session.get(), SSH_OPTIONS_HOST, m_ssh.host.c_str());
        ssh_options_set(session.get(), SSH_OPTIONS_PORT, &port);
        if (ssh_connect(session.get()) != SSH_OK)
            return "connect failed";
        ssh_key key = nullptr;
        ssh_get_server_publickey(session.get(), &key);
        unsigned char* hash = nullptr;
        std::size_t length = 0;
        // The SHA-256 fingerprint, in the same text form the tunnel puts into its messages.
        ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &length);
        char* text = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, length);
        std::string fingerprint = text;
        ssh_string_free_char(text);
        ssh_clean_pubkey_hash(&hash);
        ssh_key_free(key);
        ssh_disconnect(session.get());
        return fingerprint;
    }

    // Settings of the running test servers, copied in SetUp.
    TSshServerSettings m_ssh;
    TServerSettings m_my;
    TTempDir m_config;
    // Empty when XDG_CONFIG_HOME was unset before the test.
    std::optional<std::string> m_oldConfigHome;
};

TEST_F(SSHTunnel, CarriesMariadbConnectionsAndKeepsTheAcceptedKey)
{
    std::vector<std::string> questions;
    auto tunnel = NewTunnel();
    // Records every question, to check that exactly one is asked and that it carries the server's
    // fingerprint.
    tunnel->SetHostKeyQuestion([&](const std::string& question) {
        questions.push_back(question);
        return true;
    });
    const TSSHEndpoint endpoint = tunnel->Open(m_my.port);
    EXPECT_TRUE(tunnel->IsConnected());
    EXPECT_EQ(endpoint.host, "127.0.0.1");
    EXPECT_EQ(endpoint.port, tunnel->LocalPort());
    EXPECT_EQ(tunnel->DestPort(), m_my.port);

    EXPECT_EQ(QueryThrough(endpoint, m_my, "select 1"), "1");
    // Several connections at once, and more data than one channel window holds.
    std::unique_ptr<MYSQL, decltype(&mysql_close)> first(mysql_init(nullptr), &mysql_close);
    // This connection stays open across the large queries below and is used again afterwards.
    ASSERT_NE(mysql_real_connect(first.get(), endpoint.host.c_str(), m_my.user.c_str(), m_my.password.c_str(),
                                 nullptr, static_cast<unsigned>(endpoint.port), nullptr, 0),
              nullptr)
        << mysql_error(first.get());
    EXPECT_EQ(QueryThrough(endpoint, m_my, "select length(repeat('x', 3000000))"), "3000000");
    std::string pairs;
    // The full expected answer is built here, so the whole transfer is compared and not just its
    // length.
    for (int i = 0; i < 2500000; ++i)
        pairs += "ab";
    const std::string received = QueryThrough(endpoint, m_my, "select repeat('ab', 2500000)");
    EXPECT_EQ(received.size(), pairs.size());
    // EXPECT_TRUE on the comparison keeps a failure from printing megabytes of text.
    EXPECT_TRUE(received == pairs);
    EXPECT_EQ(mysql_query(first.get(), "select 2"), 0) << mysql_error(first.get());
    mysql_free_result(mysql_store_result(first.get()));
    first.reset();

    // Only the first logon asks, and the question must match what HostKeyQuestion builds from the
    // fingerprint.
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], HostKeyQuestion({ServerFingerprint(), 256}));
    struct stat info {};
    // Accepting the key writes the known_hosts file with owner-only permissions.
    ASSERT_EQ(::stat(KnownHostsFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    tunnel->Disconnect();
    EXPECT_FALSE(tunnel->IsConnected());
    // After Disconnect the local port no longer accepts connections.
    EXPECT_THAT(QueryThrough(endpoint, m_my, "select 1"), StartsWith("connect failed: "));

    // A later logon finds the stored key and is not asked again.
    auto again = NewTunnel();
    // This handler fails the test if it is called, because the key stored by the first tunnel must
    // be found.
    again->SetHostKeyQuestion([](const std::string&) {
        ADD_FAILURE() << "asked about a stored host key";
        return false;
    });
    EXPECT_EQ(QueryThrough(again->Open(m_my.port), m_my, "select 1"), "1");
}

TEST_F(SSHTunnel, RefusesUnknownHostKeyUnlessAccepted)
{
    // Both refusal messages contain the fingerprint in this sentence.
    const std::string fingerprint = "Fingerprint for the key received from server: " + ServerFingerprint() + ".";
    auto headless = NewTunnel();
    // Without a question handler, an unknown key is refused with advice to log on interactively
    // once.
    EXPECT_THAT([&] { headless->Connect(); },
                ThrowsMessage<ESSHError>(StrEq("The authenticity of SSH server " + ServerText() +
                                               " can not be verified: its host key is not stored yet. " +
                                               fingerprint + " Log on once interactively to accept the key.")));
    EXPECT_FALSE(headless->IsConnected());

    auto refusing = NewTunnel();
    refusing->SetHostKeyQuestion([](const std::string&) { return false; });
    EXPECT_THAT([&] { refusing->Connect(); },
                ThrowsMessage<ESSHError>(
                    StrEq("The host key of SSH server " + ServerText() + " was not accepted. " + fingerprint)));
    EXPECT_FALSE(refusing->IsConnected());

    // Neither refusal stores the key, so the file is empty; a file that does not exist also reads
    // as empty here.
    std::ifstream stored(KnownHostsFile());
    const std::string content((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "");
}

TEST_F(SSHTunnel, RefusesChangedHostKey)
{
    const std::string fingerprint = ServerFingerprint();
    // The stored key is replaced by a freshly generated key of each of two types, and each must be
    // detected as changed.
    for (const auto& [type, parameter] : {std::pair{SSH_KEYTYPE_ED25519, 0}, std::pair{SSH_KEYTYPE_RSA, 2048}}) {
        SCOPED_TRACE(ssh_key_type_to_char(type));
        ssh_key key = nullptr;
        ASSERT_EQ(ssh_pki_generate(type, parameter, &key), SSH_OK);
        char* base64 = nullptr;
        ssh_pki_export_pubkey_base64(key, &base64);
        {
            (void)NewTunnel();   // creates the folder
            std::ofstream file(KnownHostsFile(), std::ios::trunc);
            // A known_hosts line for a non-default port: "[host]:port", then the key type and the
            // base64 key.
            file << "[" << m_ssh.host << "]:" << m_ssh.port << " " << ssh_key_type_to_char(type) << " " << base64
                 << "\n";
        }
        ssh_string_free_char(base64);
        ssh_key_free(key);

        auto tunnel = NewTunnel();
        // A changed key is refused outright, and the question must not be asked even though this
        // handler would accept.
        tunnel->SetHostKeyQuestion([](const std::string&) {
            ADD_FAILURE() << "asked about a changed host key";
            return true;
        });
        EXPECT_THAT([&] { tunnel->Connect(); },
                    ThrowsMessage<ESSHError>(StrEq(
                        "The host key of SSH server " + ServerText() +
                        " has changed. Fingerprint for the key received from server: " + fingerprint +
                        ". The connection is refused; if the key was replaced on purpose, remove the old key of " +
                        ServerText() + " from \"" + KnownHostsFile() + "\".")));
        EXPECT_FALSE(tunnel->IsConnected());
    }
}

TEST_F(SSHTunnel, DisconnectEndsOpenConnections)
{
    auto tunnel = NewTrustingTunnel();
    const TSSHEndpoint endpoint = tunnel->Open(m_my.port);
    std::unique_ptr<MYSQL, decltype(&mysql_close)> conn(mysql_init(nullptr), &mysql_close);
    // The read timeout bounds the failing query below, so the test cannot hang if the tunnel end
    // stays open.
    const unsigned int readTimeout = 10;
    mysql_options(conn.get(), MYSQL_OPT_READ_TIMEOUT, &readTimeout);
    ASSERT_NE(mysql_real_connect(conn.get(), endpoint.host.c_str(), m_my.user.c_str(), m_my.password.c_str(),
                                 nullptr, static_cast<unsigned>(endpoint.port), nullptr, 0),
              nullptr)
        << mysql_error(conn.get());
    ASSERT_EQ(mysql_query(conn.get(), "select 1"), 0);
    mysql_free_result(mysql_store_result(conn.get()));

    // Destroying the tunnel must also end the connections it forwards.
    tunnel.reset();
    EXPECT_NE(mysql_query(conn.get(), "select 1"), 0);
    EXPECT_EQ(mysql_errno(conn.get()), 2013u) << mysql_error(conn.get());   // lost connection
}

TEST_F(SSHTunnel, ReportsServerThatCannotBeReached)
{
    // A port found free serves as an SSH port where nothing listens.
    const int closedPort = FirstFreePortFrom(52100);
    auto tunnel = NewTrustingTunnel();
    tunnel->SetSSHPort(closedPort);
    EXPECT_THAT([&] { tunnel->Connect(); },
                ThrowsMessage<ESSHError>(StrEq("Can not connect to SSH server " + m_ssh.host + ":" +
                                               std::to_string(closedPort) + ": Connection refused")));
    // An empty host is reported with its own message.
    tunnel->SetSSHHost("");
    EXPECT_THAT([&] { tunnel->Connect(); },
                ThrowsMessage<ESSHError>(StrEq("Can not connect to SSH server: no SSH host given.")));
    EXPECT_FALSE(tunnel->IsConnected());
}

TEST_F(SSHTunnel, ReportsWrongPassword)
{
    auto tunnel = NewTrustingTunnel();
    tunnel->SetSSHPassword(m_ssh.password + "-wrong");
    EXPECT_THAT([&] { tunnel->Connect(); },
                ThrowsMessage<ESSHError>(StrEq("SSH server " + ServerText() + " refused the logon of user \"" +
                                               m_ssh.user + "\": wrong user name or password.")));
    EXPECT_FALSE(tunnel->IsConnected());
}

TEST_F(SSHTunnel, WalksPastBusyLocalPortsAndContinuesFromThere)
{
    // The first five local ports are taken, so the tunnel has to step past them.
    auto busy = HoldPorts(TSSHConnection::kFirstLocalPort, 5);
    // Ports beyond the held ones may be in use by other programs, so the expected port is the next
    // free one.
    const int expected = FirstFreePortFrom(TSSHConnection::kFirstLocalPort + 5);
    auto tunnel = NewTrustingTunnel();
    tunnel->Connect();
    EXPECT_EQ(tunnel->LocalPort(), expected);
    // The local end listens on 127.0.0.1 only: another loopback address keeps the port free.
    EXPECT_TRUE(THeldPort(expected, "127.0.0.2", false).Listening());
    // kLocalHost is the address the tunnel listens on, the same host that Open returned in the
    // first test.
    const TSSHEndpoint endpoint{TSSHConnection::kLocalHost, tunnel->LocalPort()};
    EXPECT_EQ(QueryThrough(endpoint, m_my, "select 1"), "1");

    // The next start begins at the port reached, not at the first one, and a start over a running
    // tunnel closes it first (else its port would still be taken).
    busy.clear();
    tunnel->Connect();
    EXPECT_EQ(tunnel->LocalPort(), expected);
    EXPECT_EQ(QueryThrough(endpoint, m_my, "select 1"), "1");
}

TEST_F(SSHTunnel, FailsWhenTwentyLocalPortsAreBusy)
{
    // Every port the tunnel would try is held, so each candidate fails.
    const auto busy = HoldPorts(TSSHConnection::kFirstLocalPort, TSSHConnection::kLocalPortsTried);
    auto tunnel = NewTrustingTunnel();
    EXPECT_THAT([&] { tunnel->Connect(); },
                ThrowsMessage<ESSHError>(StrEq("Can not use SSH tunneling: bing listen port error.")));
    EXPECT_FALSE(tunnel->IsConnected());
}

TEST_F(SSHTunnel, ReportsUnreachableDatabasePort)
{
    const int closedPort = FirstFreePortFrom(52000);
    auto tunnel = NewTrustingTunnel();
    // The SSH logon works, but the forward to this closed port fails on the server side.
    tunnel->SetDestPort(closedPort);
    // The library numbers its channels, so only the text around that number is fixed.
    EXPECT_THAT([&] { tunnel->Connect(); },
                ThrowsMessage<ESSHError>(AllOf(StartsWith("Can not open an SSH channel to " + m_ssh.host + ":" +
                                                          std::to_string(closedPort) +
                                                          ": Channel opening failure: channel "),
                                               EndsWith(" Connection refused"))));
    EXPECT_FALSE(tunnel->IsConnected());
}

}  // namespace
}  // namespace corvantis::test
