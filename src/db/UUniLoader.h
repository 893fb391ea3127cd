// The data-access bulk loader: rows of text fields into one table through the servers' bulk paths.
#pragma once

#include "db/UUniConnection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvantis {

// A column the loader fills. Binary columns (bytea, BLOB, VARBINARY) receive their values as raw
// bytes; every other column receives its value as text the server converts.
struct TUniLoaderColumn {
    std::string name;
    bool binary = false;
};

// What a finished load reports.
struct TUniLoadResult {
    std::int64_t rowsLoaded = 0;
    // MySQL: mysql_warning_count after the load, and the "SHOW WARNINGS" rows as
    // "Level Code Message" lines joined by LF (at most kMaxWarningLines lines), so callers can tell
    // coerced or truncated values. Always 0 / empty on PostgreSQL, which rejects such values.
    unsigned warningCount = 0;
    std::string warnings;
};

// Loads rows into one table of a connection (not owned).
//   PostgreSQL: "COPY <schema>.<table> (<columns>) FROM STDIN" in text format; each appended row
//   is sent with PQputCopyData at once, so memory stays flat; Finish ends the copy.
//   MySQL: "LOAD DATA LOCAL INFILE '<name>' INTO TABLE <schema>.<table> CHARACTER SET utf8mb4
//   FIELDS TERMINATED BY '\t' ESCAPED BY '\\' LINES TERMINATED BY '\n' (<columns>)" fed from
//   memory: the rows are buffered until Finish (callers load in batches) and served through
//   mysql_set_local_infile_handler under a name the loader makes up; a request for any other file
//   name is refused with an error. Only Finish uses the connection, so several loaders of one
//   connection may gather rows at once while one of them sends (one Finish at a time).
// Schema, table and column names are quoted by the loader ("" / ``, doubling quotes inside); an
// empty schema means the connection's default. Values are escaped for the data stream, so tabs,
// line breaks, backslashes, quotes and NUL bytes arrive unchanged; a null flag sends NULL.
class TUniLoader {
public:
    static constexpr int kMaxWarningLines = 100;

    explicit TUniLoader(TUniConnection* connection = nullptr) : m_connection(connection) {}
    ~TUniLoader();
    TUniLoader(const TUniLoader&) = delete;
    TUniLoader& operator=(const TUniLoader&) = delete;

    TUniConnection* Connection() const { return m_connection; }
    void SetConnection(TUniConnection* connection);

    // Starts a load. EDatabaseError when a load is already running, there is no column, or the
    // connection is closed; PostgreSQL server errors (no such table) raise EUniError here.
    void Begin(const std::string& schemaName, const std::string& tableName,
               std::vector<TUniLoaderColumn> columns);
    // One row: one value per column, std::nullopt for NULL. EDatabaseError when the number of
    // values differs from the number of columns.
    void AppendRow(const std::vector<std::optional<std::string>>& values);
    // Same with separate null flags (a true flag sends NULL whatever the text); the texts are
    // copied into the load before this returns.
    void AppendRow(const std::vector<std::string_view>& values, const std::vector<bool>& nulls);
    // Sends what is left and ends the load. Server errors raise EUniError; no row of a failed
    // load is kept by the server (COPY and LOAD DATA are one statement each).
    TUniLoadResult Finish();
    // Abandons a running load (PostgreSQL: the copy is ended with an error; MySQL: the buffer is
    // dropped). Safe to call when no load runs.
    void Cancel() noexcept;
    bool Loading() const { return m_loading; }
    // Rows appended since Begin.
    std::int64_t RowsAppended() const { return m_rowsAppended; }

private:
    void AppendEscaped(std::string& out, std::string_view value, bool binary) const;
    std::string& StartLine(std::size_t valueCount);
    void EndLine(std::string& out);

    TUniConnection* m_connection = nullptr;  // non-owning
    std::vector<TUniLoaderColumn> m_columns;
    std::string m_statement;
    std::string m_buffer;  // MySQL: the whole load until Finish
    std::string m_loadName;  // MySQL: the file name the statement asks for
    std::string m_line;
    bool m_loading = false;
    std::int64_t m_rowsAppended = 0;
};

}  // namespace corvantis
