// Streams a 1,000,000-row PostgreSQL table and a 1,000,000-row MySQL table through the data-access
// query and prints rows per second and the process's peak resident memory before and after.
// Connection settings come from CORVANTIS_PG_* / CORVANTIS_MY_* (scripts/servers.sh env.sh).
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <string>

namespace {

using corvantis::TUniConnection;
using corvantis::TUniQuery;

constexpr long kRows = 1000000;
constexpr int kFetchRows = 50;

long PeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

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
    connection->SetPort(std::atoi(Env(prefix + "PORT").c_str()));
    connection->SetUsername(Env(prefix + "USER"));
    connection->SetPassword(Env(prefix + "PASSWORD"));
    connection->SetDatabase(database.empty() ? Env(prefix + "DATABASE") : database);
    connection->Connect();
    return connection;
}

// Reads every value of every row as text; answers the rows read.
long ReadAll(TUniConnection& connection, const std::string& sql, bool streamed, std::size_t& bytes)
{
    TUniQuery query(&connection);
    query.SetUniDirectional(streamed);
    query.SetFetchRows(kFetchRows);
    query.SetSQL(sql);
    query.Open();
    long rows = 0;
    for (; !query.Eof(); query.Next()) {
        for (int i = 0; i < query.FieldCount(); ++i)
            bytes += query.AsString(i).size();
        ++rows;
    }
    return rows;
}

void Measure(const std::string& label, TUniConnection& connection, const std::string& sql, bool streamed)
{
    const long before = PeakRssKb();
    std::size_t bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    const long rows = ReadAll(connection, sql, streamed, bytes);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-34s rows %8ld  %6.2f s  %9.0f rows/s  text %6.1f MB  peak RSS before %7ld KB, after %7ld KB\n",
                label.c_str(), rows, seconds, rows / seconds, bytes / 1e6, before, PeakRssKb());
    std::fflush(stdout);
}

}  // namespace

int main()
{
    try {
        std::mt19937_64 random{std::random_device{}()};
        const std::string name = "bench_" + std::to_string(random() % 1000000000);
        std::printf("peak RSS at start: %ld KB\n", PeakRssKb());

        auto pg = Connect("PostgreSQL", "CORVANTIS_PG_", "");
        pg->ExecSQL("create schema " + name);
        pg->ExecSQL("create table " + name + ".big as select g as id, md5(g::text) as label, "
                    "(g * 1.5)::numeric(12,2) as amount, timestamp '2020-01-01' + g * interval '1 second' as ts "
                    "from generate_series(1, " + std::to_string(kRows) + ") g");
        auto admin = Connect("MySQL", "CORVANTIS_MY_", "");
        admin->ExecSQL("create database " + name);
        auto my = Connect("MySQL", "CORVANTIS_MY_", name);
        my->ExecSQL("create table big (id int primary key, label varchar(32), amount decimal(12,2), ts datetime)");
        my->ExecSQL("insert into big select seq, md5(seq), seq * 1.5, '2020-01-01' + interval seq second "
                    "from seq_1_to_" + std::to_string(kRows));
        std::printf("peak RSS after creating the tables: %ld KB\n", PeakRssKb());

        Measure("PostgreSQL streamed (cursor)", *pg, "select * from " + name + ".big", true);
        Measure("MySQL streamed (use_result)", *my, "select * from big", true);
        Measure("PostgreSQL read whole (contrast)", *pg, "select * from " + name + ".big", false);

        pg->ExecSQL("drop schema " + name + " cascade");
        admin->ExecSQL("drop database " + name);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}
