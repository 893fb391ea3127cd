// Copy speed of the MySQL write strategies against the psql | mariadb LOAD DATA pipe.
//
//   writer_bench <rows> [repeats] [modes: a comma list of pipe, default, values_array, loader,
//                streams2, tables1, tables2]
//
// Builds a PostgreSQL table of <rows> mixed-type rows (kept between runs when it already has that
// many), then copies it into an existing MariaDB table alternately through the pipe and through
// the corvantis executable ($CORVANTIS_EXE, else build/corvantis) running a table-to-table session
// headless: with the default settings (the loader where the server allows LOCAL INFILE), with
// [DBImport] MysqlWriteMode=values_array and =loader, and with streams=2 (two key ranges of one
// snapshot at once), each in a child process so that its peak memory is its own. tables1 and
// tables2 copy twelve generated tables of mixed sizes (<rows> rows in all) with a many-tables
// session, one table at a time and two at once (parallel=2); they are compared with each other.
// $BENCH_READ_BUFFER, when set, goes to [DBRead] ReadBuffer (rows per fetch; the program's default
// otherwise). Every copy is checked against the source (row count and per-column fingerprints).
// Connection settings come from the CORVANTIS_PG_* and CORVANTIS_MY_* variables of the server
// script.
#include "UBenchSupport.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

using namespace corvantis;

namespace {

constexpr const char* kSchema = "bench_writers";

// The variable's value, empty when it is not set (the optional settings of a run).
std::string OptionalEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string Scalar(TUniConnection& connection, const std::string& sql)
{
    TUniQuery query(&connection);
    query.SetSQL(sql);
    query.Open();
    return query.Eof() ? std::string() : query.AsString(0);
}

struct TColumn {
    const char* name;
    const char* myType;
    const char* pgRender;   // the value as text for the fingerprint
    const char* myRender;
};

const std::vector<TColumn> kColumns = {
    {"id", "bigint", "id::text", "id"},
    {"i", "int", "i::text", "i"},
    {"n", "decimal(12,2)", "n::text", "n"},
    {"d", "double", "d::numeric(20,4)::text", "cast(d as decimal(20,4))"},
    {"v", "varchar(50)", "v", "v"},
    {"t", "text", "md5(t)", "md5(t)"},
    {"ts", "datetime(6)", "to_char(ts,'YYYY-MM-DD HH24:MI:SS.US')", "date_format(ts,'%Y-%m-%d %H:%i:%s.%f')"},
    {"dt", "date", "dt::text", "dt"},
    {"b", "tinyint(1)", "b::int::text", "b"},
};

void Setup(TUniConnection& pg, TUniConnection& my, long long rows)
{
    pg.ExecSQL(std::string("create schema if not exists ") + kSchema);
    const std::string have = Scalar(pg, "select count(*) from pg_tables where schemaname = 'bench_writers' and tablename = 'src'");
    if (have == "1" && Scalar(pg, "select count(*) from bench_writers.src") == std::to_string(rows))
        return;
    pg.ExecSQL("drop table if exists bench_writers.src");
    pg.ExecSQL("create table bench_writers.src (id bigint primary key, i integer, n numeric(12,2), d double precision, "
               "v varchar(50), t text, ts timestamp(6), dt date, b boolean)");
    pg.ExecSQL("insert into bench_writers.src select g, "
               "case when g%20=1 then null else (g::bigint*7919 % 200000) - 100000 end, "
               "case when g%20=2 then null else (((g*31) % 1000000) - 500000) / 100.0 end, "
               "case when g%20=3 then null else (g % 1000) * 0.25 - 100.125 end, "
               "case when g%20=4 then null else 'name ' || g || case g%3 when 0 then ' O''Brien' else ' ünï' end end, "
               "case when g%20=5 then null else 'Line \"q\" ''s'' ' || E'\\t' || 'tab' || E'\\n' || 'nl ü€😀 ' || "
               "  repeat(md5(g::text), 2 + g%3) end, "
               "case when g%20=6 then null else timestamp '2000-01-01' + g * interval '37 minutes 13.007001 seconds' end, "
               "case when g%20=7 then null else date '1899-12-25' + g % 40000 end, "
               "case when g%20=8 then null else g%3=0 end "
               "from generate_series(1, " + std::to_string(rows) + ") g");
    pg.ExecSQL("vacuum (analyze) bench_writers.src");   // hint bits and visibility map set before any timed copy
    (void)my;
}

// Twelve tables of 1 to 23 parts of <rows>/144 rows each (<rows> in all), for the many-tables copy.
constexpr int kTables = 12;

std::string TableName(int index)
{
    char name[8];
    std::snprintf(name, sizeof name, "t%02d", index + 1);
    return name;
}

long long TableRows(long long rows, int index)
{
    static constexpr int kParts[kTables] = {23, 1, 17, 3, 13, 5, 29, 2, 11, 7, 19, 14};   // 144 parts
    return rows * kParts[index] / 144;
}

void SetupTables(TUniConnection& pg, TUniConnection& my, long long rows)
{
    for (int index = 0; index < kTables; ++index) {
        const std::string table = "bench_writers." + TableName(index);
        const std::string count = std::to_string(TableRows(rows, index));
        const std::string have = Scalar(pg, "select count(*) from pg_tables where schemaname = 'bench_writers' and "
                                            "tablename = '" + TableName(index) + "'");
        if (have != "1" || Scalar(pg, "select count(*) from " + table) != count) {
            pg.ExecSQL("drop table if exists " + table);
            pg.ExecSQL("create table " + table + " as select id, i, n, v, t, ts from bench_writers.src where id <= " +
                       count);
            pg.ExecSQL("alter table " + table + " add primary key (id)");
        }
        my.ExecSQL("drop table if exists " + table);
        my.ExecSQL("create table " + table + " (id bigint primary key, i int, n decimal(12,2), v varchar(50), t text, "
                   "ts datetime(6)) character set utf8mb4");
    }
}

// Per table, its row count and one md5 per block of 50,000 ids over its ids and texts (a whole
// table in one aggregate would outgrow the server's packet limit).
std::vector<std::string> TableFingerprints(TUniConnection& connection, bool source)
{
    std::vector<std::string> result;
    if (!source)
        connection.ExecSQL("set session group_concat_max_len = 1000000000");
    for (int index = 0; index < kTables; ++index) {
        const std::string table = "bench_writers." + TableName(index);
        std::string blocks = Scalar(connection, "select count(*) from " + table) + ":";
        TUniQuery query(&connection);
        query.SetSQL(source ? "select md5(string_agg(id || coalesce(md5(t), '~N~') || coalesce(v, '~N~'), ',' "
                              "order by id)) from " + table + " group by id / 50000 order by id / 50000"
                            : "select md5(group_concat(concat(id, coalesce(md5(t), '~N~'), coalesce(v, '~N~')) "
                              "order by id separator ',')) from " + table + " group by id div 50000 "
                              "order by id div 50000");
        query.Open();
        for (; !query.Eof(); query.Next())
            blocks += query.AsString(0) + ",";
        result.push_back(blocks);
    }
    return result;
}

void CreateDestination(TUniConnection& my)
{
    my.ExecSQL(std::string("create database if not exists ") + kSchema + " character set utf8mb4");
    my.ExecSQL("drop table if exists bench_writers.dst");
    std::string columns;
    for (const TColumn& column : kColumns)
        columns += std::string(columns.empty() ? "" : ", ") + column.name + " " + column.myType;
    my.ExecSQL("create table bench_writers.dst (" + columns + ", primary key (id)) character set utf8mb4");
}

// Per column, one md5 per block of 50,000 ids (a whole column in one aggregate would outgrow the
// server's packet limit), joined.
std::vector<std::string> Fingerprints(TUniConnection& connection, bool source)
{
    std::vector<std::string> result;
    if (!source)
        connection.ExecSQL("set session group_concat_max_len = 1000000000");
    for (const TColumn& column : kColumns) {
        const std::string sql =
            source ? std::string("select md5(string_agg(coalesce(") + column.pgRender +
                         ", '~N~'), ',' order by id)) from bench_writers.src group by id / 50000 order by id / 50000"
                   : std::string("select md5(group_concat(coalesce(") + column.myRender +
                         ", '~N~') order by id separator ',')) from bench_writers.dst group by id div 50000 "
                         "order by id div 50000";
        TUniQuery query(&connection);
        query.SetSQL(sql);
        query.Open();
        std::string blocks;
        for (; !query.Eof(); query.Next())
            blocks += query.AsString(0) + ",";
        result.push_back(blocks);
    }
    return result;
}

// Our copy: the corvantis executable runs a table-to-table session headless, as a user's scheduled
// job would. Each mode has its own configuration folder; "loader" sets [DBImport] MysqlWriteMode.
std::string g_work;

std::string WriteTablesSession()
{
    const std::string path = g_work + "/tables.ula";
    std::string items;
    std::string maps;
    for (int index = 0; index < kTables; ++index) {
        items += (items.empty() ? "" : ",") + TableName(index);
        maps += (maps.empty() ? "" : "|") + std::string("-1;") + TableName(index) + ";" + TableName(index);
    }
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        throw std::runtime_error("cannot write " + path);
    std::fprintf(file, "[Load]\nConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\n"
                       "SourceSchema=bench_writers\nSelectedItems=%s\nDestSchema=bench_writers\nLoadType=Replace\n"
                       "TableMaps=%s\nLoadRowsType=All\nErrorsToAllow=0\n",
                 items.c_str(), maps.c_str());
    std::fclose(file);
    return path;
}

std::string WriteSession()
{
    const std::string path = g_work + "/bench.uld";
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        throw std::runtime_error("cannot write " + path);
    std::fputs("[Load]\nConvertType=TableToTable\nSourceType=Table\nDestType=Table\nSourceSchema=bench_writers\n"
               "SourceTable=src\nDestSchema=bench_writers\nDestTable=dst\nLoadType=0\nLoadRowsType=All\n"
               "LoadRows=0\nSkipRows=0\nErrorsToAllow=0\n",
               file);
    std::fclose(file);
    return path;
}

std::string ConfigHome(const std::string& mode)
{
    const std::string home = g_work + "/config-" + mode;
    const std::string folder = home + "/Corvantis";
    std::filesystem::create_directories(folder);
    std::FILE* file = std::fopen((folder + "/config.ini").c_str(), "w");
    if (!file)
        throw std::runtime_error("cannot write " + folder + "/config.ini");
    if (mode == "loader" || mode == "values_array")
        std::fprintf(file, "[DBImport]\nMysqlWriteMode=%s\n", mode.c_str());
    if (!OptionalEnv("BENCH_READ_BUFFER").empty())
        std::fprintf(file, "[DBRead]\nReadBuffer=%s\n", OptionalEnv("BENCH_READ_BUFFER").c_str());
    std::fclose(file);
    return home;
}

bool IsTablesMode(const std::string& mode) { return mode.starts_with("tables"); }

[[noreturn]] void ExecOurCopy(const std::string& mode)
{
    setenv("XDG_CONFIG_HOME", ConfigHome(mode).c_str(), 1);
    const std::string exe = OptionalEnv("CORVANTIS_EXE").empty() ? "build/corvantis" : OptionalEnv("CORVANTIS_EXE");
    std::vector<std::string> args = {
        exe,
        "session=" + g_work + (IsTablesMode(mode) ? "/tables.ula" : "/bench.uld"),
        "logfile=" + g_work + "/" + mode + ".log",
        "postgres_server=" + OptionalEnv("CORVANTIS_PG_HOST"),
        "postgres_port=" + OptionalEnv("CORVANTIS_PG_PORT"),
        "postgres_username=" + OptionalEnv("CORVANTIS_PG_USER"),
        "postgres_password=" + OptionalEnv("CORVANTIS_PG_PASSWORD"),
        "postgres_database=" + OptionalEnv("CORVANTIS_PG_DATABASE"),
        "mysql_server=" + OptionalEnv("CORVANTIS_MY_HOST"),
        "mysql_port=" + OptionalEnv("CORVANTIS_MY_PORT"),
        "mysql_username=" + OptionalEnv("CORVANTIS_MY_USER"),
        "mysql_password=" + OptionalEnv("CORVANTIS_MY_PASSWORD"),
        "mysql_database=" + std::string(kSchema),
    };
    if (mode == "streams2")
        args.push_back("streams=2");
    if (mode == "tables2")
        args.push_back("parallel=2");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    std::perror(exe.c_str());
    _exit(127);
}

// The pipe's statements travel in environment variables, so no quoting meets the shell.
void SetPipeStatements()
{
    std::string select;
    for (const TColumn& column : kColumns)
        select += std::string(select.empty() ? "" : ", ") + (std::string(column.name) == "b" ? "b::int" : column.name);
    const std::string copy = "\\copy (select " + select +
                             " from bench_writers.src) to stdout with (format csv, null 'NULL', force_quote *)";
    const std::string load = "LOAD DATA LOCAL INFILE '/dev/stdin' INTO TABLE dst CHARACTER SET utf8mb4 "
                             "FIELDS TERMINATED BY ',' OPTIONALLY ENCLOSED BY '\"' ESCAPED BY '' "
                             "LINES TERMINATED BY '\\n'";
    setenv("BENCH_COPY_SQL", copy.c_str(), 1);
    setenv("BENCH_LOAD_SQL", load.c_str(), 1);
}

constexpr const char* kPipeCommand =
    "PGPASSWORD=\"$CORVANTIS_PG_PASSWORD\" psql -X -q -h \"$CORVANTIS_PG_HOST\" -p \"$CORVANTIS_PG_PORT\" "
    "-U \"$CORVANTIS_PG_USER\" -d \"$CORVANTIS_PG_DATABASE\" -c \"$BENCH_COPY_SQL\" | "
    "MYSQL_PWD=\"$CORVANTIS_MY_PASSWORD\" mariadb --local-infile=1 -h \"$CORVANTIS_MY_HOST\" "
    "-P \"$CORVANTIS_MY_PORT\" -u \"$CORVANTIS_MY_USER\" bench_writers -e \"$BENCH_LOAD_SQL\"";

struct TRun {
    double seconds = 0;
    long maxRssKb = 0;
    double cpuSeconds = 0;
    int status = 0;
};

// CPU seconds a server process has used, its waited-for children included (PostgreSQL's backends
// are children of the postmaster); 0 when the server's pid file is not found.
double ServerCpuSeconds(const std::string& pidFile)
{
    std::FILE* file = std::fopen(pidFile.c_str(), "r");
    long pid = 0;
    if (!file)
        return 0;
    const bool read = std::fscanf(file, "%ld", &pid) == 1;
    std::fclose(file);
    file = read ? std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r") : nullptr;
    if (!file)
        return 0;
    char text[4096] = {};
    const std::size_t length = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    // Fields after the command's closing parenthesis: state is field 3, utime 14 .. cstime 17.
    const char* rest = std::strrchr(text, ')');
    if (!rest || length == 0)
        return 0;
    double ticks = 0;
    int field = 2;
    for (const char* p = rest + 1; *p && field < 17;) {
        while (*p == ' ')
            ++p;
        ++field;
        const char* start = p;
        while (*p && *p != ' ')
            ++p;
        if (field >= 14 && field <= 17)
            ticks += std::strtod(std::string(start, p).c_str(), nullptr);
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// CPU seconds the whole machine has been busy (all cores, every process) since boot.
double MachineBusySeconds()
{
    std::FILE* file = std::fopen("/proc/stat", "r");
    if (!file)
        return 0;
    unsigned long long user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0;
    const int read = std::fscanf(file, "cpu %llu %llu %llu %llu %llu %llu %llu", &user, &nice, &system, &idle,
                                 &iowait, &irq, &softirq);
    std::fclose(file);
    if (read != 7)
        return 0;
    return static_cast<double>(user + nice + system + irq + softirq) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct TServerCpu {
    double pg = 0;
    double my = 0;
    double machine = 0;
};

// A backend's time reaches the postmaster when it has been reaped, shortly after its client left.
TServerCpu ServerCpu()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string folder = OptionalEnv("CORVANTIS_SERVERS_DIR");
    return {ServerCpuSeconds(folder + "/pg/postmaster.pid"), ServerCpuSeconds(folder + "/my.pid"),
            MachineBusySeconds()};
}

// Runs the mode in a child process and measures its wall time and peak resident memory.
TRun RunChild(const std::string& mode)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (mode == "pipe") {
            SetPipeStatements();
            execl("/bin/sh", "sh", "-c", kPipeCommand, static_cast<char*>(nullptr));
        }
        else {
            ExecOurCopy(mode);
        }
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    TRun run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.maxRssKb = usage.ru_maxrss;
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace

int main(int argc, char** argv)
{
    const long long rows = argc > 1 ? std::atoll(argv[1]) : 100000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 2;
    if (OptionalEnv("CORVANTIS_PG_HOST").empty() || OptionalEnv("CORVANTIS_MY_HOST").empty()) {
        std::cerr << "source the server script's env.sh first\n";
        return 2;
    }
    char workTemplate[] = "/tmp/corvantis-writer-bench-XXXXXX";
    if (!mkdtemp(workTemplate)) {
        std::perror("mkdtemp");
        return 2;
    }
    g_work = workTemplate;
    WriteSession();
    WriteTablesSession();
    std::vector<std::string> expected;
    std::vector<std::string> expectedTables;
    {
        auto pg = bench::Connect("PostgreSQL", "CORVANTIS_PG_");
        auto my = bench::Connect("MySQL", "CORVANTIS_MY_");
        Setup(*pg, *my, rows);
        expected = Fingerprints(*pg, true);
        CreateDestination(*my);
        SetupTables(*pg, *my, rows);
        expectedTables = TableFingerprints(*pg, true);
        // Once more, now that no snapshot of the loads is left: a vacuum while one was (an analyze
        // of the new table, say) leaves the pages not all-visible, and the first copies would pay.
        pg->ExecSQL("vacuum (analyze) bench_writers.src");
        for (int index = 0; index < kTables; ++index)
            pg->ExecSQL("vacuum (analyze) " + std::string(kSchema) + "." + TableName(index));
    }
    std::cout << "rows: " << rows << ", repeats: " << repeats << ", rows per fetch: "
              << (OptionalEnv("BENCH_READ_BUFFER").empty() ? std::string("program default") : OptionalEnv("BENCH_READ_BUFFER"))
              << ", run logs in " << g_work << "\n";
    std::map<std::string, std::vector<TRun>> runs;
    std::vector<std::string> modes = {"pipe", "default", "values_array", "loader", "streams2"};
    if (argc > 3) {   // a comma list, e.g. "pipe,loader"
        modes.clear();
        std::string list = argv[3];
        for (std::size_t start = 0; start <= list.size();) {
            const std::size_t comma = std::min(list.find(',', start), list.size());
            if (comma > start)
                modes.push_back(list.substr(start, comma - start));
            start = comma + 1;
        }
    }
    for (int repeat = 0; repeat < repeats; ++repeat) {
        for (const std::string& mode : modes) {
            {
                auto my = bench::Connect("MySQL", "CORVANTIS_MY_", kSchema);
                my->ExecSQL("truncate table dst");
                for (int index = 0; index < kTables; ++index)
                    my->ExecSQL("truncate table " + TableName(index));
            }
            const TServerCpu before = ServerCpu();
            TRun run = RunChild(mode);
            const TServerCpu after = ServerCpu();
            auto my = bench::Connect("MySQL", "CORVANTIS_MY_", kSchema);
            bool same = false;
            if (IsTablesMode(mode))
                same = TableFingerprints(*my, false) == expectedTables;
            else
                same = Scalar(*my, "select count(*) from dst") == std::to_string(rows) &&
                       Fingerprints(*my, false) == expected;
            // What the rest of the machine used meanwhile: near 0 on a quiet machine, and a copy that
            // had to share the cores says so.
            const double others = (after.machine - before.machine) - run.cpuSeconds - (after.pg - before.pg) -
                                  (after.my - before.my);
            std::printf("%-13s %7.2f s %8.0f rows/s  cpu: client %5.2f s, pg %5.2f s, my %5.2f s, others %5.2f s  "
                        "peak %6.1f MB  exit %d  %s\n",
                        mode.c_str(), run.seconds, static_cast<double>(rows) / run.seconds, run.cpuSeconds,
                        after.pg - before.pg, after.my - before.my, std::max(0.0, others),
                        static_cast<double>(run.maxRssKb) / 1024.0, run.status, same ? "verified" : "MISMATCH");
            std::fflush(stdout);
            runs[mode].push_back(run);
        }
    }
    const auto best = [&](const std::string& mode) {
        double seconds = 1e300;
        for (const TRun& run : runs[mode])
            seconds = std::min(seconds, run.seconds);
        return seconds;
    };
    const auto median = [&](const std::string& mode) {
        std::vector<double> seconds;
        for (const TRun& run : runs[mode])
            seconds.push_back(run.seconds);
        std::sort(seconds.begin(), seconds.end());
        const std::size_t n = seconds.size();
        return n % 2 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
    };
    for (const std::string& mode : modes) {
        const std::string base = IsTablesMode(mode) ? "tables1" : "pipe";
        if (mode != base && !runs[base].empty())
            std::printf("%-13s best %.2f s, %.2f x %s's throughput (best %.2f s); median %.2f s, %.2f x %s's median\n",
                        mode.c_str(), best(mode), best(base) / best(mode), base.c_str(), best(base), median(mode),
                        median(base) / median(mode), base.c_str());
    }
    return 0;
}
