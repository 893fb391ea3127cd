// Proof that the test harness reaches both real servers through their client libraries.
#include "support/UTestServers.h"

#include <libpq-fe.h>
#include <mysql.h>

#include <memory>
#include <string>

namespace corvantis::test {
namespace {

// Opens a raw connection to each test server with its own client library, libpq for PostgreSQL and
// the MySQL C API, runs select now() and checks that a row comes back. The connection settings
// come from PostgresServer and MysqlServer. Each handle and result is wrapped in a unique_ptr with
// the library's free function, so it is released on every exit, including a failed assertion.
TEST(ServerHarness, PostgresAnswersSelectNow)
{
    CORVANTIS_REQUIRE_SERVERS();
    const auto server = *PostgresServer();
    const std::string port = std::to_string(server.port);
    // libpq takes parallel key and value arrays ended by nullptr, and the port goes as text, held
    // in port so its c_str stays valid through the call.
    const char* keys[] = {"host", "port", "user", "password", "dbname", nullptr};
    const char* values[] = {server.host.c_str(), port.c_str(), server.user.c_str(), server.password.c_str(),
                            server.database.c_str(), nullptr};
    // PQfinish is needed even when the connection failed, since libpq allocates the PGconn either
    // way, and the final 0 keeps dbname from being parsed as a connection string.
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdbParams(keys, values, 0), &PQfinish);
    ASSERT_EQ(PQstatus(conn.get()), CONNECTION_OK) << PQerrorMessage(conn.get());
    std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(conn.get(), "select now()"), &PQclear);
    ASSERT_EQ(PQresultStatus(result.get()), PGRES_TUPLES_OK) << PQerrorMessage(conn.get());
    EXPECT_EQ(PQntuples(result.get()), 1);
    EXPECT_FALSE(std::string(PQgetvalue(result.get(), 0, 0)).empty());
}

TEST(ServerHarness, MariadbAnswersSelectNow)
{
    CORVANTIS_REQUIRE_SERVERS();
    const auto server = *MysqlServer();
    // mysql_init(nullptr) allocates the handle that mysql_close later frees, and mysql_error can
    // read it even after a failed connect.
    std::unique_ptr<MYSQL, decltype(&mysql_close)> conn(mysql_init(nullptr), &mysql_close);
    ASSERT_NE(mysql_real_connect(conn.get(), server.host.c_str(), server.user.c_str(), server.password.c_str(),
                                 server.database.c_str(), static_cast<unsigned>(server.port), nullptr, 0),
              nullptr)
        << mysql_error(conn.get());
    ASSERT_EQ(mysql_query(conn.get(), "select now()"), 0) << mysql_error(conn.get());
    // mysql_store_result fetches the whole result to the client, so mysql_num_rows gives the exact
    // count.
    std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> result(mysql_store_result(conn.get()),
                                                                    &mysql_free_result);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(mysql_num_rows(result.get()), 1u);
}

}  // namespace
}  // namespace corvantis::test
