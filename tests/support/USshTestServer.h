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
    "SSH test server not configured: run scripts/servers.sh start (as root, or as another user with that "
    "user's password in CORVANTIS_SSH_LOCAL_PASSWORD) and source its env.sh";

}  // namespace corvantis::test

// Skips (or, under the test command, fails) a tunnel test when the SSH server or the database
// servers are not configured. A server script that left sshd out on purpose (no test account)
// says why in CORVANTIS_SSH_SKIP: the tests then skip even where missing servers count as failures.
#define CORVANTIS_REQUIRE_SSH_SERVER()                                                                    \
    do {                                                                                                  \
        CORVANTIS_REQUIRE_SERVERS();                                                                      \
        if (const char* skip = std::getenv("CORVANTIS_SSH_SKIP"); skip && *skip)                          \
            GTEST_SKIP() << "SSH test server not started: " << skip;                                      \
        if (!::corvantis::test::SshServer()) {                                                            \
            if (::corvantis::test::ServersRequired())                                                     \
                FAIL() << ::corvantis::test::kNoSshServerMessage;                                         \
            GTEST_SKIP() << ::corvantis::test::kNoSshServerMessage;                                       \
        }                                                                                                 \
    } while (false)
