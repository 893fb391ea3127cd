// A many-tables session whose destinations partly exist and partly are created by the run.
#include "base/UMyIniFile.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "support/UCorvantisRun.h"
#include "support/UTempDir.h"
#include "support/UTestDatabases.h"
#include "support/UTestServers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvantis::test {
namespace {

using ::testing::HasSubstr;

// Flattens a result set for comparison: each row becomes its fields, each followed by "|", with
// SQL null written as "<null>". A row (2, 0.10, null) becomes "2|0.10|<null>|".
std::vector<std::string> Rows(TUniConnection& connection, const std::string& sql)
{
    TUniQuery query(&connection);
    query.SetSQL(sql);
    query.Open();
    std::vector<std::string> rows;
    for (; !query.Eof(); query.Next()) {
        std::string row;
        for (int i = 0; i < query.FieldCount(); ++i)
            row += (query.IsNull(i) ? std::string("<null>") : query.AsString(i)) + "|";
        rows.push_back(row);
    }
    return rows;
}

TEST(AllTablesRun, CreatesMissingTablesAndFillsExistingOnes)
{
    CORVANTIS_REQUIRE_SERVERS();
    // The same name serves as the schema on PostgreSQL and as the database on MySQL, so source and
    // destination line up by name.
    const TTestDatabases databases;
    const std::string& name = databases.Name();
    const auto pgServer = *PostgresServer();
    const auto myServer = *MysqlServer();
    auto pg = ConnectTestServer("PostgreSQL", pgServer);
    auto my = ConnectTestServer("MySQL", myServer);

    pg->ExecSQL("create table " + name + ".artist (artist_id int primary key, name varchar(120))");
    // Covers non-ASCII text, a null and an empty string, which must arrive as distinct values.
    pg->ExecSQL("insert into " + name + ".artist values (1, 'AC/DC'), (2, 'Ólafur Arnalds 🎹'), (3, null), (4, '')");
    pg->ExecSQL("create table " + name + ".\"Sale Line\" (id bigint primary key, price numeric(12,2) not null, "
                "sold_at timestamp, note text, flag boolean default false)");
    // The id is above 2^53, so a trip through a double would change it. The note carries an
    // embedded quote and a line break.
    pg->ExecSQL("insert into " + name + ".\"Sale Line\" values (9007199254740993, 12.34, '2024-02-29 13:14:15.007', "
                "'quote '' and line\nbreak', true), (2, 0.10, null, null, false)");
    pg->ExecSQL("create table " + name + ".genre (genre_id int primary key, name varchar(50))");
    pg->ExecSQL("insert into " + name + ".genre select g, 'genre ' || g from generate_series(1, 25) g");
    // Only genre exists on the MySQL side, so artist and "Sale Line" must be created by the run
    // while genre is filled.
    my->ExecSQL("create table " + name + ".genre (genre_id int primary key, name varchar(50))");

    TTempDir dir;
    const std::string session = dir.File("all.ula");
    // TableMaps marks the first two tables to be created, in two different letter cases, and maps
    // genre onto its existing table. ErrorsToAllow=0 makes any row error fail the run.
    WriteFileAtomically(session, "[Load]\r\nConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\n"
                                 "DestType=TableSet\r\nSourceSchema=" + name +
                                 "\r\nSelectedItems=artist,\"Sale Line\",genre\r\nDestSchema=" + name +
                                 "\r\nLoadType=Replace\r\nTableMaps=-1;artist;To Be Created|-1;Sale Line;to be created|"
                                 "-1;genre;genre\r\nErrorsToAllow=0\r\n");
    // The XDG variables keep the run's config and documents folders inside the temporary
    // directory.
    const TCorvantisRun run = RunCorvantis(
        {"session=" + session, "logfile=" + dir.File("run.log"), "postgres_server=" + pgServer.host,
         "postgres_port=" + std::to_string(pgServer.port), "postgres_username=" + pgServer.user,
         "postgres_password=" + pgServer.password, "postgres_database=" + pgServer.database,
         "mysql_server=" + myServer.host, "mysql_port=" + std::to_string(myServer.port),
         "mysql_username=" + myServer.user, "mysql_password=" + myServer.password, "mysql_database=" + name},
        {"XDG_CONFIG_HOME=" + dir.File("config"), "XDG_DOCUMENTS_DIR=" + dir.File("documents")});
    const std::string log = ReadTextFileIfExists(dir.File("run.log"));
    // On failure the run log and stderr are printed to explain it.
    EXPECT_EQ(run.exitCode, 0) << log << run.err;
    EXPECT_THAT(log, HasSubstr("] Succeeded 3 tables\r\n"));

    EXPECT_EQ(Rows(*my, "select artist_id, name from " + name + ".artist order by 1"),
              Rows(*pg, "select artist_id, name from " + name + ".artist order by 1"));
    // Expected values show MySQL's forms: the timestamp padded to six fractional digits, the
    // boolean as 0/1, and the price keeping two decimals.
    EXPECT_EQ(Rows(*my, "select id, price, sold_at, note, flag from " + name + ".`Sale Line` order by 1"),
              (std::vector<std::string>{"2|0.10|<null>|<null>|0|",
                                        "9007199254740993|12.34|2024-02-29 13:14:15.007000|quote ' and line\nbreak|1|"}));
    // All 25 generated genres reach the existing table.
    EXPECT_EQ(Rows(*my, "select count(*) from " + name + ".genre"), std::vector<std::string>{"25|"});
}

}  // namespace
}  // namespace corvantis::test
