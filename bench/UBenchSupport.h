// What the benchmarks over the test servers share: connections from the settings of
// scripts/servers.sh (CORVANTIS_PG_* / CORVANTIS_MY_*) and a 1,000,000-row table on each server.
#pragma once

#include "db/UUniConnection.h"

#include <memory>
#include <string>

namespace corvantis::bench {

constexpr long kBigTableRows = 1000000;

// The variable's value; raises when it is not set.
std::string Env(const std::string& name);
// A connection of the provider to the server of the variables starting with prefix, on database
// (the variables' database when empty).
std::unique_ptr<TUniConnection> Connect(const char* provider, const std::string& prefix, const std::string& database = {});

// A table "big" (id, label, amount, ts) of kBigTableRows rows in a new PostgreSQL schema and a new
// MySQL database of the same random name; both dropped again with the object.
class TBigTables {
public:
    TBigTables();
    ~TBigTables();
    TBigTables(const TBigTables&) = delete;
    TBigTables& operator=(const TBigTables&) = delete;

    const std::string& Name() const { return m_name; }
    TUniConnection& Pg() const { return *m_pg; }
    TUniConnection& My() const { return *m_my; }   // on the new database

private:
    std::string m_name;
    std::unique_ptr<TUniConnection> m_pg;
    std::unique_ptr<TUniConnection> m_admin;
    std::unique_ptr<TUniConnection> m_my;
};

}  // namespace corvantis::bench
