// A PostgreSQL schema and a MySQL database of their own per test, reached through the data-access layer.
#pragma once

#include "db/UUniConnection.h"
#include "support/UTestDatabases.h"
#include "support/UTestServers.h"

#include <memory>
#include <string>

namespace corvantis::test {

inline std::unique_ptr<TUniConnection> NewUniConnection(const char* provider, const TServerSettings& server,
                                                        const std::string& database)
{
    auto connection = std::make_unique<TUniConnection>(provider);
    connection->SetServer(server.host);
    connection->SetPort(server.port);
    connection->SetUsername(server.user);
    connection->SetPassword(server.password);
    connection->SetDatabase(database);
    connection->SpecificOptions().SetValue("UseUnicode", "True");
    return connection;
}

// pg: search_path set to the test's schema; my: connected to the test's database.
class TUniDbFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        CORVANTIS_REQUIRE_SERVERS();
        m_databases = std::make_unique<TTestDatabases>();
        pg = NewUniConnection("PostgreSQL", *PostgresServer(), PostgresServer()->database);
        pg->Connect();
        pg->SetSessionOption("search_path", Schema());
        my = NewUniConnection("MySQL", *MysqlServer(), Schema());
        my->Connect();
    }

    const std::string& Schema() const { return m_databases->Name(); }
    TTestDatabases& Databases() { return *m_databases; }

private:
    // Declared before the connections: it drops the schema after they are closed.
    std::unique_ptr<TTestDatabases> m_databases;

protected:
    std::unique_ptr<TUniConnection> pg;
    std::unique_ptr<TUniConnection> my;
};

}  // namespace corvantis::test
