// The fixture of the database tests that run sessions in process: a database of the test's own on
// each server and the run's two sides logged on to the servers.
#pragma once

#include "app/UConvertSessionExecutor.h"
#include "db/UUniConnection.h"
#include "logon/UDBObjectFactory.h"
#include "support/URunSides.h"
#include "support/UTempDir.h"
#include "support/UTestDatabases.h"
#include "support/UTestServers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace corvantis::test {

class TRunSidesDbTest : public ::testing::Test {
protected:
    // Makes the test's databases and logs the sides on; the MySQL side to the test's database when
    // `myOnTestDatabase`, else to the server's own. Called by SetUp after CORVANTIS_REQUIRE_SERVERS.
    void LogOnSides(bool myOnTestDatabase = false)
    {
        m_databases = std::make_unique<TTestDatabases>();
        m_name = m_databases->Name();
        m_sides = std::make_unique<TRunSides>(m_dir);
        m_pg = &m_sides->Pg();
        m_my = &m_sides->My();
        TServerSettings my = *MysqlServer();
        if (myOnTestDatabase)
            my.database = m_name;
        ASSERT_NO_THROW(m_sides->Logon(*PostgresServer(), my));
    }

    TUniConnection& Pg() { return m_pg->GetConnection(); }
    TUniConnection& My() { return m_my->GetConnection(); }

    // Declared before the connections: it drops the schema after they are closed.
    std::unique_ptr<TTestDatabases> m_databases;
    TTempDir m_dir;
    std::unique_ptr<TRunSides> m_sides;
    TDBObjectFactory* m_pg = nullptr;   // m_sides'
    TDBObjectFactory* m_my = nullptr;   // m_sides'
    std::unique_ptr<TConvertSessionExecutor> m_executor;
    std::string m_name;
};

}  // namespace corvantis::test
