/*
 * Creates and drops the throwaway PostgreSQL schema, MySQL database and extra PostgreSQL databases
 * of TTestDatabases through connections of its own. Creation records what succeeded, in flags and
 * in a list. DropAll drops only those and reports each failure through the replaceable reporter
 * instead of throwing, so it can run both from the destructor and from the constructor's error
 * path.
 */
#include "support/UTestDatabases.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

namespace corvantis::test {
namespace {

std::unique_ptr<TUniConnection> Connect(const char* provider, const std::optional<TServerSettings>& server)
{
    // A server setting that is absent raises an error instead of attempting a connection.
    if (!server)
        throw std::runtime_error(kNoServersMessage);
    return ConnectTestServer(provider, *server);
}

void AddGoogleTestFailure(const std::string& message) { ADD_FAILURE() << message; }

TDropFailureReporter g_dropFailureReporter = AddGoogleTestFailure;

// Runs a drop statement; a connection lost in between is opened again once.
void Drop(TUniConnection& connection, const std::string& sql)
{
    if (!connection.Connected())
        connection.Connect();
    connection.ExecSQL(sql);
}

}  // namespace

void SetDropFailureReporter(TDropFailureReporter reporter)
{
    // A null reporter brings back the GoogleTest default.
    g_dropFailureReporter = reporter ? reporter : AddGoogleTestFailure;
}

TTestDatabases::TTestDatabases(TSides sides) : m_name(RandomSchemaName())
{
    try {
        if (sides != TSides::Mysql) {
            m_pg = Connect("PostgreSQL", PostgresServer());
            m_pg->ExecSQL("create schema " + m_name);
            // The flag is set only after the create succeeds, so a failure before that point
            // leaves nothing for DropAll to drop.
            m_schemaCreated = true;
        }
        if (sides != TSides::Postgres) {
            m_my = Connect("MySQL", MysqlServer());
            m_my->ExecSQL("create database " + m_name + " character set utf8mb4");
            m_databaseCreated = true;
        }
    } catch (...) {
        // The destructor does not run when the constructor throws, so whatever was created is
        // dropped here before the exception is rethrown.
        DropAll();
        throw;
    }
}

TTestDatabases::~TTestDatabases() { DropAll(); }

std::string TTestDatabases::AddPostgresDatabase(const std::string& suffix, const std::string& clauses)
{
    // The connection is opened on demand, since an object made for MySQL only has no PostgreSQL
    // connection yet.
    if (!m_pg)
        m_pg = Connect("PostgreSQL", PostgresServer());
    const std::string database = m_name + suffix;
    m_pg->ExecSQL("create database " + database + " " + clauses);
    m_pgDatabases.push_back(database);
    return database;
}

void TTestDatabases::DropAll() noexcept
{
    // A failed drop is printed and reported, and the drops after it still run.
    const auto attempt = [](TUniConnection* connection, const std::string& sql) {
        try {
            Drop(*connection, sql);
        } catch (const std::exception& error) {
            const std::string message = "cleanup failed: " + sql + ": " + error.what();
            std::fprintf(stderr, "TTestDatabases: %s\n", message.c_str());
            g_dropFailureReporter(message);
        }
    };
    for (const auto& database : m_pgDatabases)
        attempt(m_pg.get(), "drop database if exists " + database);
    m_pgDatabases.clear();
    if (m_schemaCreated)
        attempt(m_pg.get(), "drop schema if exists " + m_name + " cascade");
    if (m_databaseCreated)
        attempt(m_my.get(), "drop database if exists " + m_name);
    // Clearing the flags and the list makes a second DropAll do nothing.
    m_schemaCreated = m_databaseCreated = false;
}

}  // namespace corvantis::test
