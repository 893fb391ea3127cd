// Connection settings of the throwaway OpenSSH server the tunnel tests log on to
// (scripts/servers.sh exports them next to the database servers' settings).
#pragma once

#include "support/UTestServers.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace corvantis::test {

struct TSshServerSettings {
    std::string host;
    int port = 0;
    std::string user;
    std::string password;
};

// From CORVANTIS_SSH_HOST/PORT/USER/PASSWORD; empty when any of them is absent.
inline std::optional<TSshServerSettings> SshServer()
{
    const char* host = std::getenv("CORVANTIS_SSH_HOST");
    const char* port = std::getenv("CORVANTIS_SSH_PORT");
    const char* user = std::getenv("CORVANTIS_SSH_USER");
    const char* password = std::getenv("CORVANTIS_SSH_PASSWORD");
    if (!host || !port || !user || !password)
        return std::nullopt;
    return TSshServerSettings{host, std::atoi(port), user, password};
}

inline constexpr const char* kNoSshServerMessage =
    "SSH test server not configured: run scripts/servers.sh start (as root, as a user with sudo, or as another "
    "user with that user's password in CORVANTIS_SSH_LOCAL_PASSWORD) and source its env.sh";

// Why no tunnel test can run, or nothing when the SSH server is there. A server script that could
// not start sshd says why in CORVANTIS_SSH_UNAVAILABLE.
inline std::optional<std::string> SshServerMissing()
{
    if (const char* reason = std::getenv("CORVANTIS_SSH_UNAVAILABLE"); reason && *reason)
        return std::string("SSH test server not started: ") + reason;
    if (!SshServer())
        return std::string(kNoSshServerMessage);
    return std::nullopt;
}

}  // namespace corvantis::test

// Skips (or, under the test command, fails) a tunnel test when the SSH server or the database
// servers are missing: where servers are required, a tunnel test that did not run is a failure
// like any other, whatever the reason the server script gave.
#define CORVANTIS_REQUIRE_SSH_SERVER()                                                            \
    do {                                                                                          \
        CORVANTIS_REQUIRE_SERVERS();                                                              \
        if (const auto sshMissing = ::corvantis::test::SshServerMissing()) {                      \
            if (::corvantis::test::ServersRequired())                                             \
                FAIL() << *sshMissing;                                                            \
            GTEST_SKIP() << *sshMissing;                                                          \
        }                                                                                         \
    } while (false)
