// A PostgreSQL schema and a MySQL database of their own per test, reached through the data-access layer.
#pragma once

#include "db/UUniConnection.h"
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
        m_schema = RandomSchemaName();
        pg = NewUniConnection("PostgreSQL", *PostgresServer(), PostgresServer()->database);
        pg->Connect();
        pg->ExecSQL("create schema " + m_schema);
        pg->SetSessionOption("search_path", m_schema);
        auto admin = NewUniConnection("MySQL", *MysqlServer(), MysqlServer()->database);
        admin->Connect();
        admin->ExecSQL("create database " + m_schema + " character set utf8mb4");
        my = NewUniConnection("MySQL", *MysqlServer(), m_schema);
        my->Connect();
        m_ready = true;
    }
    void TearDown() override
    {
        if (!m_ready)
            return;
        try {
            if (!pg->Connected())
                pg->Connect();
            if (pg->InTransaction())
                pg->Rollback();
            pg->ExecSQL("drop schema " + m_schema + " cascade");
            my->Disconnect();
            auto admin = NewUniConnection("MySQL", *MysqlServer(), MysqlServer()->database);
            admin->Connect();
            admin->ExecSQL("drop database " + m_schema);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "cleanup failed: " << error.what();
        }
    }

    const std::string& Schema() const { return m_schema; }

    std::unique_ptr<TUniConnection> pg;
    std::unique_ptr<TUniConnection> my;

private:
    std::string m_schema;
    bool m_ready = false;
};

}  // namespace corvantis::test
