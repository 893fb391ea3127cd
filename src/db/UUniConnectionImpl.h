// Internal state of a data-access connection, shared by the classes of the data-access layer only.
#pragma once

#include "db/UFieldTypes.h"
#include "db/UMyHandles.h"
#include "db/UPgHandles.h"
#include "db/UUniConnection.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace corvantis {

// One pg_type row, for domains, arrays and types created after the built-in ones.
struct TPgTypeEntry {
    char typtype = 'b';
    char category = 'U';
    unsigned baseOid = 0;
    int baseTypmod = -1;
};

// What the LOAD DATA LOCAL INFILE handler serves: only `data` under exactly `name`, while active.
struct TMyInfileState {
    bool active = false;
    std::string name;
    const std::string* data = nullptr;
    std::size_t position = 0;
    std::string error;
};

// A FETCH a streaming query sent ahead so that the server works while the caller handles the
// current block. Whoever uses the connection next settles it first (SettlePgFetch): the result is
// kept for the cursor that asked for it, or its error, raised when that cursor takes it.
struct TPgFetchAhead {
    bool sent = false;
    std::string cursorName;
    PgResultPtr result;
    std::string error;
    std::string sqlState;
};

struct TUniConnection::TImpl {
    PgConnPtr pg;
    MyConnPtr my;
    // A database whose encoding is SQL_ASCII sends text as stored; invalid UTF-8 is read as Windows-1252.
    bool sqlAscii = false;
    std::vector<std::pair<std::string, std::string>> sessionOptions;
    std::unordered_map<unsigned, TPgTypeEntry> pgTypes;
    bool pgTypesLoaded = false;
    unsigned nextCursor = 0;
    // Changes at every Connect, so prepared statements of an earlier session are not reused.
    std::uint64_t generation = 0;
    TMyInfileState infile;
    TPgFetchAhead pgFetchAhead;
    // MySQL: whether the server takes LOAD DATA LOCAL (-1 not asked yet on this connection).
    int localInfile = -1;

    // Statement helpers raising EUniError with the server's message.
    PgResultPtr PgExec(const std::string& sql, int paramCount = 0, const char* const* values = nullptr,
                       const int* lengths = nullptr, const int* formats = nullptr);
    void MyQuery(const std::string& sql);
    // The PostgreSQL connection, ready for a statement: a FETCH sent ahead is settled first.
    PGconn* RequirePg();
    // Sends "FETCH rows FROM cursor" without waiting; TakePgFetch returns its result (raising its
    // error). DropPgFetch settles and forgets a fetch of the cursor (the cursor is closing).
    void SendPgFetch(const std::string& cursorName, int rows);
    PgResultPtr TakePgFetch(const std::string& cursorName);
    void DropPgFetch(const std::string& cursorName) noexcept;
    void SettlePgFetch() noexcept;
    MYSQL* RequireMy() const;

    // The field type of a PostgreSQL column, domains resolved (one pg_type query per connection).
    TFieldType PgColumnType(unsigned oid, int typmod, unsigned& baseOid, int& baseTypmod);
};

[[noreturn]] void ThrowPgError(PGconn* conn, const PGresult* result);
[[noreturn]] void ThrowMyError(MYSQL* conn);
[[noreturn]] void ThrowMyStmtError(MYSQL_STMT* stmt);

// Reads and drops the further results a MySQL call may leave (CALL always adds one), so the
// connection is ready for the next statement.
void DrainMyResults(MYSQL* conn);

// The affected-row count of a PostgreSQL command result (0 when it reports none).
std::int64_t PgAffectedRows(const PGresult* result);


}  // namespace corvantis
