// Connection settings of the throwaway test servers (scripts/servers.sh exports them).
#pragma once

#include "db/UUniConnection.h"

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace corvantis::test {

struct TServerSettings {
    std::string host;
    int port = 0;
    std::string user;
    std::string password;
    std::string database;
};

// From CORVANTIS_PG_* / CORVANTIS_MY_*; empty when the variables are absent.
std::optional<TServerSettings> PostgresServer();
std::optional<TServerSettings> MysqlServer();

// A connection to a test server, open; provider "PostgreSQL" or "MySQL". An empty database name
// means the server's own test database.
std::unique_ptr<TUniConnection> ConnectTestServer(const std::string& provider, const TServerSettings& server,
                                                  const std::string& database = std::string());

// "t_" + 12 random lower-case letters and digits: a schema or database name of its own per test.
std::string RandomSchemaName();

// The message a database test gives when the server variables are missing.
inline constexpr const char* kNoServersMessage =
    "test servers not configured: run scripts/servers.sh start and source its env.sh";
// True when a missing server is a failure rather than a skip (the README's test command sets it).
bool ServersRequired();

}  // namespace corvantis::test

// Skips (or, under the test command, fails) a database test when the servers are not configured.
#define CORVANTIS_REQUIRE_SERVERS()                                                               \
    do {                                                                                          \
        if (!::corvantis::test::PostgresServer() || !::corvantis::test::MysqlServer()) {          \
            if (::corvantis::test::ServersRequired())                                             \
                FAIL() << ::corvantis::test::kNoServersMessage;                                   \
            GTEST_SKIP() << ::corvantis::test::kNoServersMessage;                                 \
        }                                                                                         \
    } while (false)
