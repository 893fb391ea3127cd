// Streams a 1,000,000-row PostgreSQL table and a 1,000,000-row MySQL table through the data-access
// query and prints rows per second and the process's peak resident memory before and after.
// Connection settings come from CORVANTIS_PG_* / CORVANTIS_MY_* (scripts/servers.sh env.sh).
#include "UBenchSupport.h"
#include "db/UUniQuery.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

using corvantis::TUniConnection;
using corvantis::TUniQuery;

constexpr int kFetchRows = 50;

long PeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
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
        std::printf("peak RSS at start: %ld KB\n", PeakRssKb());
        const corvantis::bench::TBigTables tables;
        std::printf("peak RSS after creating the tables: %ld KB\n", PeakRssKb());

        Measure("PostgreSQL streamed (cursor)", tables.Pg(), "select * from " + tables.Name() + ".big", true);
        Measure("MySQL streamed (use_result)", tables.My(), "select * from big", true);
        Measure("PostgreSQL read whole (contrast)", tables.Pg(), "select * from " + tables.Name() + ".big", false);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}
