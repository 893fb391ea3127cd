// The data-access script: a multi-statement text split into statements and run one by one.
#pragma once

#include "db/UUniConnection.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvantis {

class TUniQuery;

// One statement of a script: its text without the delimiter, trimmed, comments inside it kept
// (MySQL "/*! ... */" hints must reach the server), and the 1-based line where it starts.
struct TScriptStatement {
    std::string text;
    int line = 1;
};

// Splits a script on ";" (or the MySQL DELIMITER in force) except inside
//   '...' strings ('' doubled; backslash escapes on MySQL and in PostgreSQL E'...' strings),
//   "..." (identifiers on PostgreSQL, strings with backslash escapes on MySQL), `...` (MySQL),
//   -- line comments (MySQL: "--" followed by a blank or control character), # line comments
//   (MySQL), /* ... */ comments, PostgreSQL $tag$ ... $tag$ blocks.
// MySQL "DELIMITER x" lines change the delimiter and are not statements. Pieces holding only
// blanks and comments are dropped. Unknown providers split as PostgreSQL.
std::vector<TScriptStatement> SplitScript(std::string_view text, TProviderKind dialect);

enum class TScriptErrorAction { Continue, Stop };
// Told the failing statement and the server's message; answers whether the run goes on.
// It may also throw, which ends the run with that exception.
using TScriptErrorHandler =
    std::function<TScriptErrorAction(const TScriptStatement& statement, const std::string& message)>;

// Runs a script on a connection (not owned), one statement per server call; multi-statement
// calls are never used (one PQexec of several statements would be one implicit transaction).
class TUniScript {
public:
    explicit TUniScript(TUniConnection* connection = nullptr) : m_connection(connection) {}

    TUniConnection* Connection() const { return m_connection; }
    void SetConnection(TUniConnection* connection) { m_connection = connection; }
    const std::string& SQL() const { return m_sql; }
    void SetSQL(std::string sql) { m_sql = std::move(sql); }
    // With a data set (not owned; its connection is set to the script's), the last statement of the
    // script is opened on it when it returns rows, so a multi-statement source runs its leading
    // statements first and the data set serves the rows of the last one.
    TUniQuery* DataSet() const { return m_dataSet; }
    void SetDataSet(TUniQuery* dataSet) { m_dataSet = dataSet; }
    // Without a handler the first failing statement raises its EUniError and the run stops.
    void SetOnError(TScriptErrorHandler handler) { m_onError = std::move(handler); }

    // The statements of the current text, split for the connection's provider.
    std::vector<TScriptStatement> Statements() const;
    // Runs every statement; answers true when none failed.
    bool Execute();

    // Sum of the affected rows of the statements run by the last Execute.
    std::int64_t RowsAffected() const { return m_rowsAffected; }
    int StatementsRun() const { return m_statementsRun; }
    int ErrorCount() const { return m_errorCount; }

private:
    bool RunStatement(const TScriptStatement& statement, bool isLast);

    TUniConnection* m_connection = nullptr;  // non-owning
    TUniQuery* m_dataSet = nullptr;          // non-owning
    std::string m_sql;
    TScriptErrorHandler m_onError;
    std::int64_t m_rowsAffected = 0;
    int m_statementsRun = 0;
    int m_errorCount = 0;
};

// True when the statement starts (after blanks, comments and opening brackets) with a keyword
// that returns rows: SELECT, WITH, VALUES, TABLE, SHOW, EXPLAIN, DESCRIBE, DESC.
bool IsRowReturningStatement(std::string_view statement);

}  // namespace corvantis
