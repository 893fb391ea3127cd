// Base of the write strategies: how a database writer turns the rows it receives into work on
// the destination connection.
#pragma once

#include "base/UErrors.h"
#include "engine/UBufferedRows.h"
#include "engine/USqlCreator.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvantis {

class TDBHelper;
class TUniConnection;
class TUniQuery;

// The destination connection was lost and could not be restored for the rows in hand (one reconnect
// and one resend per group). Every row the writer had accepted and that is not in the table has been
// reported as failed, with this reason; the rows committed before stay. The item cannot go on.
class EDestinationLost : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

// How a strategy tells its caller about rows after their Write has returned.
//
// Errors of the current row (a value that cannot be converted in SetValue/SetNull, a failing
// statement in Post of the immediate strategies) are raised as exceptions, as always; the caller
// catches them in one place, counts them and writes the row to the rejected-row file.
//
// The buffered strategies (values_array, batch_operate, loader) send rows in groups. When a group
// fails, its rows are sent again one by one; each row that fails again is reported here, once,
// with the server's message, so the caller counts it as an error (and no longer as converted) and
// writes its values to the rejected-row file. This also happens for the last group, in Finish.
// Rows the server skipped because they duplicate an existing key (multi-row inserts and the
// loader on MySQL) are reported as a count: they are neither converted nor errors.
//
// A lost connection is met by one reconnect and one resend of what was not committed. When that
// fails, every accepted row that is not in the table is reported failed and EDestinationLost is
// raised; rows already committed stay (RowsWritten counts them).
//
// Without a listener, a failed row is raised as an exception after its group has been handled,
// from the Post (or Finish) that sent the group.
class TWriteListener {
public:
    virtual ~TWriteListener() = default;
    virtual void RowFailed(const TRowFailure& failure) = 0;
    virtual void RowsSkipped(std::int64_t count) = 0;
    // Something the run's log should tell (a reconnect, a fallback), on the caller's thread.
    virtual void WriteNotice(const std::string& /*text*/) {}
};

// Base of the strategies. The writer creates one per run: SetSqlCreator, SetColumns, SetDataSet,
// Prepare, then per row SetValue/SetNull for the columns and Post, and Finish at the end.
// Between Prepare and the end of Finish (or the executor's destruction) a group may be on its way
// from a send thread: nobody else may use the destination connection meanwhile.
class TDBWriteExecutor {
public:
    virtual ~TDBWriteExecutor();

    virtual std::string ClassName() const = 0;
    virtual void Prepare() = 0;
    virtual void Finish() = 0;
    virtual void Post(std::int64_t row) = 0;
    virtual void SetValue(std::int64_t row, int column, std::string_view value) = 0;
    // A database NULL: it reaches the destination as NULL, whatever the column's type.
    virtual void SetNull(std::int64_t row, int column) = 0;
    // A new row starts; values of a row abandoned after a failing SetValue are dropped.
    virtual void BeginRow(std::int64_t /*row*/) {}
    virtual void SetDataSet(TUniQuery* query);
    // Sends every row gathered so far and settles it (written, failed or skipped), committing where
    // the strategy holds a transaction open; the strategy stays ready for more rows. Finish does
    // the same and ends the work.
    virtual void Flush() = 0;

    void SetSqlCreator(TSqlCreator* creator) { m_creator = creator; }
    void SetColumns(const std::vector<std::string>* columns) { m_columns = columns; }
    void SetListener(TWriteListener* listener) { m_listener = listener; }
    int BatchSize() const { return m_batchSize; }

    // Rows that reached the table, rows that failed after their Write, duplicates skipped.
    std::int64_t RowsWritten() const { return m_rowsWritten; }
    std::int64_t RowsFailed() const { return m_rowsFailed; }
    std::int64_t RowsSkipped() const { return m_rowsSkipped; }
    // Statements (or loads) sent, with the rows each carried; for logs and tests.
    const std::vector<int>& GroupSizes() const { return m_groupSizes; }
    // The connection was lost for good (EDestinationLost was raised): nothing more is sent.
    bool Aborted() const { return m_aborted; }

protected:
    TUniQuery& Query() const;
    TUniConnection& Connection() const;
    TSqlCreator& Creator() const { return *m_creator; }
    int ColumnCount() const { return static_cast<int>(m_columns->size()); }
    const std::string& ColumnName(int column) const { return (*m_columns)[static_cast<std::size_t>(column)]; }
    [[noreturn]] void RethrowValueError(int column, const std::exception& error) const;

    // A value made ready for binding or bulk loading: numbers trimmed, unbracketed, normalised and
    // checked; booleans "1"/"0"; dates as ISO text; NULL for null markers, blank numbers and null
    // dates. Raises EConvertError for values the column cannot take.
    enum class TValueKind : char { Null, Text, Integer, Float, Bytes, Boolean };
    TValueKind NormalValue(int column, TFieldType type, std::string_view value, std::string& out);
    // The same without a copy: `out` views the value itself where it is already in normal form,
    // else `scratch`. Valid while both are.
    TValueKind NormalValue(int column, TFieldType type, std::string_view value, std::string& scratch,
                           std::string_view& out);

    // MySQL sessions get strict SQL mode so that a bad value fails its row instead of being
    // coerced with a warning.
    void UseStrictMode();
    // Logs the server's warnings of the last statement, if any (MySQL).
    void LogWarnings(const std::string& what);
    // The same text, not logged (empty without warnings): for a send thread, which leaves the
    // logging to the caller's thread.
    std::string ServerWarnings(const std::string& what);
    // Sends every buffered row again as a single-row literal insert; rows that fail again are
    // reported. Rows that MySQL skips as duplicates are counted. A lost connection is met by one
    // reconnect (when `mayReconnect`); after that the unsent rows are reported and the write aborts.
    // keptRows: rows of a failed statement that a table without transactions kept (see KeptRows).
    void ReplayRows(TBufferedRows& rows, std::int64_t keptRows = 0, bool mayReconnect = true);
    int SkipKeptRows(const TBufferedRows& rows, std::int64_t keptRows, std::int64_t& ownDuplicates);
    // One buffered row as a single-row insert: true when written, false when skipped as a duplicate.
    // A lost connection is connected again once (reconnected notes it); errors raise.
    bool SendSingleRow(const TBufferedRows& rows, int row, bool& reconnected);

    // Faults of the destination connection.
    bool IsConnectionLost(const std::exception& error) const;
    bool IsTransactionRolledBack(const std::exception& error) const;
    // Connects again after a lost connection, trying for the configured wait; false when the server
    // does not answer by then. Session settings (strict mode) come back with the connection.
    bool Reconnect(const std::exception& cause);
    // Reports every row the strategy holds and has not settled as failed with the reason, and
    // raises EDestinationLost. Strategies give their held rows through ReportHeldRows.
    [[noreturn]] void AbortLost(const std::string& reason);
    virtual void ReportHeldRows(const std::string& reason) = 0;
    // unsent: the rows were not sent for want of a connection (reported as such to the listener).
    void ReportRowsFailed(const TBufferedRows& rows, const std::string& reason, int fromRow = 0, bool unsent = false);

    // Statement size: the server's limit, read at Prepare; a row that cannot fit fails on its own
    // with a message naming the server's setting, before anything is sent.
    void ReadStatementLimit();
    std::int64_t StatementLimit() const { return m_statementLimit; }
    void CheckStatementSize(std::int64_t bytes) const;

    // Tables without transactions (MyISAM and the like) keep the rows of a failed multi-row insert
    // that came before the failing row. TrackKeptRows at Prepare counts the table's rows; after a
    // failed group KeptRows answers how many of its rows the table kept, and NoteRowsAdded keeps the
    // count in step with the rows the strategy wrote.
    void TrackKeptRows();
    bool TracksKeptRows() const { return m_tracksKeptRows; }
    std::int64_t KeptRows();
    void NoteRowsAdded(std::int64_t count) { m_tableRows += count; }
    // Reports a failure: to the listener, or kept to be raised by RaisePendingFailure.
    void ReportFailure(TRowFailure failure);
    void RaisePendingFailure();
    void AddSkipped(std::int64_t count);
    // Logs the text and tells it to the listener, for the run's log.
    void Notice(const std::string& text);
    void AddWritten(std::int64_t count) { m_rowsWritten += count; }
    // A failure message for the log: the statement cut to a readable length, then the server's text.
    static std::string StatementFailure(std::string_view statement, const std::exception& error);
    void AddGroup(int rows) { m_groupSizes.push_back(rows); }
    // The destination's clause that skips rows duplicating an existing key (counted) while every
    // other error surfaces; empty where the destination has none, and empty once the server
    // refused the clause (a user without UPDATE privilege).
    std::string DuplicateClause() const;
    // True (and the clause dropped for the rest of the run) when the error is the server's refusal
    // of the clause for want of UPDATE privilege: the statement is then to be sent again without it.
    bool DropDuplicateClauseFor(const std::exception& error);

    int m_batchSize = 1;

private:
    TUniQuery* m_query = nullptr;                         // the writer's, not owned
    const std::vector<std::string>* m_columns = nullptr;  // the writer's, not owned
    TSqlCreator* m_creator = nullptr;                     // the writer's, not owned
    TWriteListener* m_listener = nullptr;                 // not owned
    std::optional<TRowFailure> m_pendingFailure;
    std::int64_t m_rowsWritten = 0;
    std::int64_t m_rowsFailed = 0;
    std::int64_t m_rowsSkipped = 0;
    std::vector<int> m_groupSizes;
    bool m_duplicateClauseRefused = false;
    bool m_aborted = false;
    bool m_reportingUnsent = false;
    std::int64_t m_statementLimit = 0;
    bool m_tracksKeptRows = false;
    bool m_tableHasUniqueKey = false;
    std::int64_t m_tableRows = 0;
    std::unique_ptr<TSqlStatementFill> m_replayRow;
    std::string m_replayText;
};

}  // namespace corvantis
