/*
 * Reads the connection settings of the PostgreSQL and MySQL test servers from environment
 * variables, opens connections with them, tells whether a missing server should fail a test and
 * makes random schema names. Settings exist only when every variable under a prefix is set.
 * ConnectTestServer applies them, with an optional database override, before it connects.
 */
#include "support/UTestServers.h"

#include <cstdlib>
#include <random>

namespace corvantis::test {

namespace {

// Needs prefix + HOST, PORT, USER, PASSWORD and DATABASE all set, or gives nullopt; a variable set
// to an empty string still counts as set.
std::optional<TServerSettings> FromEnvironment(const std::string& prefix)
{
    const auto get = [&](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv((prefix + name).c_str());
        if (!value)
            return std::nullopt;
        return std::string(value);
    };
    const auto host = get("HOST");
    const auto port = get("PORT");
    const auto user = get("USER");
    const auto password = get("PASSWORD");
    const auto database = get("DATABASE");
    if (!host || !port || !user || !password || !database)
        return std::nullopt;
    // std::atoi turns a non-numeric port into 0 without any error.
    return TServerSettings{*host, std::atoi(port->c_str()), *user, *password, *database};
}

}  // namespace

std::optional<TServerSettings> PostgresServer() { return FromEnvironment("CORVANTIS_PG_"); }
std::optional<TServerSettings> MysqlServer() { return FromEnvironment("CORVANTIS_MY_"); }

bool ServersRequired()
{
    const char* required = std::getenv("CORVANTIS_REQUIRE_SERVERS");
    // Only the exact text "1" makes servers required; "true" or "yes" do not.
    return required && std::string(required) == "1";
}

std::unique_ptr<TUniConnection> ConnectTestServer(const std::string& provider, const TServerSettings& server,
                                                  const std::string& database)
{
    auto connection = std::make_unique<TUniConnection>(provider);
    connection->SetServer(server.host);
    connection->SetPort(server.port);
    connection->SetUsername(server.user);
    connection->SetPassword(server.password);
    // An empty database argument falls back to the server's own database.
    connection->SetDatabase(database.empty() ? server.database : database);
    connection->Connect();
    return connection;
}

std::string RandomSchemaName()
{
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 generator{std::random_device{}()};
    // sizeof kAlphabet counts the terminating NUL, so 37 - 2 = 35 is the index of '9', and the NUL
    // never lands in a name.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
    // The result is always 14 characters: "t_" plus 12 picks.
    std::string name = "t_";
    for (int i = 0; i < 12; ++i)
        name += kAlphabet[pick(generator)];
    return name;
}

}  // namespace corvantis::test
