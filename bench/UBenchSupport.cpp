/*
 * Reads connection settings from environment variables and uses them to open database connections,
 * and builds one scratch table of the same shape on a PostgreSQL and a MySQL server. Env throws
 * when a variable is missing. Connect reads the prefix's HOST, PORT, USER, PASSWORD and DATABASE
 * variables. TBigTables uses Connect to create a PostgreSQL schema and a MySQL database under one
 * random name, fills a table "big" in each, and drops both on destruction.
 */
#include "UBenchSupport.h"

#include <cstdlib>
#include <iostream>
#include <random>
#include <stdexcept>

namespace corvantis::bench {

std::string Env(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    if (value == nullptr)
        throw std::runtime_error(name + " is not set: source the env.sh of scripts/servers.sh");
    return value;
}

std::unique_ptr<TUniConnection> Connect(const char* provider, const std::string& prefix, const std::string& database)
{
    auto connection = std::make_unique<TUniConnection>(provider);
    connection->SetServer(Env(prefix + "HOST"));
    // std::atoi gives 0 for port text that is not a number and raises no error.
    connection->SetPort(std::atoi(Env(prefix + "PORT").c_str()));
    connection->SetUsername(Env(prefix + "USER"));
    connection->SetPassword(Env(prefix + "PASSWORD"));
    // A non-empty database argument means the DATABASE variable is never read, so it need not be
    // set.
    connection->SetDatabase(database.empty() ? Env(prefix + "DATABASE") : database);
    connection->Connect();
    return connection;
}

TBigTables::TBigTables()
{
    std::mt19937_64 random{std::random_device{}()};
    // The value is below 10^9, so the name looks like "bench_123456789", and the same name serves
    // both servers.
    m_name = "bench_" + std::to_string(random() % 1000000000);
    const std::string rows = std::to_string(kBigTableRows);
    m_pg = Connect("PostgreSQL", "CORVANTIS_PG_");
    m_pg->ExecSQL("create schema " + m_name);
    m_pg->ExecSQL("create table " + m_name + ".big as select g as id, md5(g::text) as label, "
                  "(g * 1.5)::numeric(12,2) as amount, timestamp '2020-01-01' + g * interval '1 second' as ts "
                  "from generate_series(1, " + rows + ") g");
    m_pg->ExecSQL("analyze " + m_name + ".big");
    // This connection stays on the server's default database, so it can create and later drop the
    // new database.
    m_admin = Connect("MySQL", "CORVANTIS_MY_");
    m_admin->ExecSQL("create database " + m_name);
    // Opened on the new database, so queries through My() can name "big" unqualified.
    m_my = Connect("MySQL", "CORVANTIS_MY_", m_name);
    m_my->ExecSQL("create table big (id int primary key, label varchar(32), amount decimal(12,2), ts datetime)");
    m_my->ExecSQL("insert into big select seq, md5(seq), seq * 1.5, '2020-01-01' + interval seq second "
                  "from seq_1_to_" + rows);
}

TBigTables::~TBigTables()
{
    try {
        // If this drop throws, the MySQL drop below is skipped too, and the message names the
        // leftover tables.
        m_pg->ExecSQL("drop schema " + m_name + " cascade");
        m_admin->ExecSQL("drop database " + m_name);
    } catch (const std::exception& error) {
        std::cerr << "the benchmark tables " << m_name << " stay: " << error.what() << "\n";
    }
}

}  // namespace corvantis::bench
