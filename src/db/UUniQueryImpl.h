// Internal state of a data-access query, shared by its provider files only.
#pragma once

#include "db/UMyHandles.h"
#include "db/UPgHandles.h"
#include "db/UUniQuery.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvantis {

// SQL text cut at its ":name" markers: texts.size() == names.size() + 1.
struct TParsedSql {
    std::vector<std::string> texts;
    std::vector<std::string> names;
};
TParsedSql ParseParamMarkers(std::string_view sql, TProviderKind dialect);

// How a column's server text becomes the text this layer hands out.
enum class TValueForm { AsSent, PgBool, PgBytea, Timestamp, TimestampTz, Time, MyBit, CheckUtf8 };

struct TUniQuery::TImpl {
    std::vector<TUniColumnInfo> columns;
    std::vector<TValueForm> forms;
    bool active = false;
    bool eof = true;
    std::int64_t recNo = 0;
    std::int64_t recordCount = -1;

    // PostgreSQL: the current block of rows (the whole result, or one FETCH of the cursor).
    PgResultPtr pgResult;
    int pgRow = 0;
    std::string cursorName;
    bool cursorOpen = false;
    bool cursorDone = false;
    bool fetchSent = false;     // the next FETCH is on its way (TPgFetchAhead)
    bool ownTransaction = false;

    // MySQL: a stored result on the shared connection, or a streamed one on a private connection.
    std::unique_ptr<TUniConnection> myPrivate;
    MyResultPtr myResult;
    MYSQL_ROW myRow = nullptr;
    unsigned long* myLengths = nullptr;
    bool myStreaming = false;
    MyStmtPtr myStmt;
    std::string myStmtSql;
    std::uint64_t myStmtGeneration = 0;

    void Reset();
};

// Provider halves of TUniQuery.
void PgOpen(TUniQuery& query, TUniQuery::TImpl& impl);
std::int64_t PgExecute(TUniQuery& query, TUniQuery::TImpl& impl);
void PgNext(TUniQuery& query, TUniQuery::TImpl& impl);
void PgClose(TUniQuery& query, TUniQuery::TImpl& impl) noexcept;
void MyOpen(TUniQuery& query, TUniQuery::TImpl& impl);
std::int64_t MyExecute(TUniQuery& query, TUniQuery::TImpl& impl);
void MyNext(TUniQuery& query, TUniQuery::TImpl& impl);
void MyClose(TUniQuery::TImpl& impl) noexcept;

}  // namespace corvantis
