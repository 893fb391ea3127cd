// Throwaway databases for one test: a PostgreSQL schema and a MariaDB database of one random
// name, gone again with everything in them when the object goes, whatever the test did.
#pragma once

#include "db/UUniConnection.h"
#include "support/UTestServers.h"

#include <memory>
#include <string>
#include <vector>

namespace corvantis::test {

// Reports a drop that failed when a TTestDatabases goes. The message is written to stderr in any
// case; then the reporter makes it a failure of the kind of test that runs: by default a GoogleTest
// failure, and the widget tests' program installs its own (Qt Test does not see GoogleTest's).
using TDropFailureReporter = void (*)(const std::string& message);
void SetDropFailureReporter(TDropFailureReporter reporter);

class TTestDatabases {
public:
    enum class TSides { Both, Postgres, Mysql };

    // Creates the schema and/or the database (utf8mb4) named RandomSchemaName(); raises when a
    // server is not configured or refuses, after dropping what it had created already. Call
    // CORVANTIS_REQUIRE_SERVERS() first.
    explicit TTestDatabases(TSides sides = TSides::Both);
    // Drops everything created, through connections of its own; a failure goes to the reporter.
    // Connections of the test that hold locks in these databases must be closed first: declare the
    // object before them.
    ~TTestDatabases();
    TTestDatabases(const TTestDatabases&) = delete;
    TTestDatabases& operator=(const TTestDatabases&) = delete;

    // The schema's and the database's name.
    const std::string& Name() const { return m_name; }

    // A PostgreSQL database of its own, named Name() + suffix, created with the given clauses
    // (e.g. "encoding 'SQL_ASCII' template template0"); dropped with the rest. Answers its name.
    std::string AddPostgresDatabase(const std::string& suffix, const std::string& clauses);

private:
    void DropAll() noexcept;

    std::string m_name;
    std::unique_ptr<TUniConnection> m_pg;
    std::unique_ptr<TUniConnection> m_my;
    bool m_schemaCreated = false;
    bool m_databaseCreated = false;
    std::vector<std::string> m_pgDatabases;
};

}  // namespace corvantis::test
