// Both database sides published as the process objects: a PostgreSQL source and a MariaDB target,
// each connected to its test server, with a PostgreSQL schema and a MariaDB database of their own.
#pragma once

#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "logon/UDBObjectFactory.h"
#include "options/UProcessObjects.h"
#include "support/UTestDatabases.h"
#include "support/UTestServers.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace corvantis::test {

// The message of the exception the action raises ("" when it raises none).
inline std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

class TDbSidesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CORVANTIS_REQUIRE_SERVERS();
        m_databases = std::make_unique<TTestDatabases>();
        m_source = Connected("Postgres", *PostgresServer());
        m_target = Connected("Mysql", *MysqlServer());
        TProcessObjects objects;
        objects.sourceDB = m_source.get();
        objects.targetDB = m_target.get();
        PublishProcessObjects(objects);
    }

    void TearDown() override { PublishProcessObjects({}); }

    TUniConnection& Pg() { return m_source->GetConnection(); }
    TUniConnection& My() { return m_target->GetConnection(); }
    TDBObjectFactory& SourceFactory() { return *m_source; }
    TDBObjectFactory& TargetFactory() { return *m_target; }
    const std::string& Name() const { return m_databases->Name(); }

private:
    static std::unique_ptr<TDBObjectFactory> Connected(const std::string& type, const TServerSettings& server)
    {
        auto factory = std::make_unique<TDBObjectFactory>(type);
        TUniConnection& connection = factory->GetConnection();
        connection.SetServer(server.host);
        connection.SetPort(server.port);
        connection.SetUsername(server.user);
        connection.SetPassword(server.password);
        connection.SetDatabase(server.database);
        connection.Connect();
        return factory;
    }

    // Declared before the connections: it drops the schema after they are closed.
    std::unique_ptr<TTestDatabases> m_databases;
    std::unique_ptr<TDBObjectFactory> m_source;
    std::unique_ptr<TDBObjectFactory> m_target;
};

}  // namespace corvantis::test
