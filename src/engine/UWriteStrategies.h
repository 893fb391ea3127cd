// Write strategies: how a database writer turns the rows it receives into work on the destination
// connection ("one_by_one", "values_array", "simple_upsert", "batch_operate", "loader").
#pragma once

#include "engine/USqlCreator.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace corvantis {

class TDBHelper;
class TUniConnection;
class TUniLoader;
class TUniParam;
class TUniQuery;

inline constexpr const char* kWriteModeOneByOne = "one_by_one";
inline constexpr const char* kWriteModeValuesArray = "values_array";
inline constexpr const char* kWriteModeSimpleUpsert = "simple_upsert";
inline constexpr const char* kWriteModeBatchOperate = "batch_operate";
inline constexpr const char* kWriteModeLoader = "loader";

inline constexpr int kValuesArrayBatchSize = 500;
inline constexpr int kBatchOperateBatchSize = 1000;
inline constexpr int kLoaderBatchSize = 2000;

// A row that the writer had accepted (its Write returned) and that did not reach the table: the
// buffered statement that carried it failed, and sending the row again on its own failed too.
struct TRowFailure {
    std::int64_t rowIndex = 0;             // 0-based writer row (the row count of its Write)
    std::string message;                   // the statement, CR LF and the server's message
    std::vector<std::string> values;       // the values the writer received, in column order
    std::vector<bool> nulls;               // true where the value was a database NULL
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
// Without a listener, a failed row is raised as an exception after its group has been handled,
// from the Post (or Finish) that sent the group.
class TWriteListener {
public:
    virtual ~TWriteListener() = default;
    virtual void RowFailed(const TRowFailure& failure) = 0;
    virtual void RowsSkipped(std::int64_t count) = 0;
};

// Values of the rows of one group, kept in one reusable buffer so that rows can be sent again.
class TBufferedRows {
public:
    void SetColumnCount(int count) { m_columns = count; }
    void Clear();
    // Starts the row; values not set afterwards are NULL.
    void BeginRow(std::int64_t rowIndex);
    void SetValue(int column, std::string_view value, bool isNull);
    void DropLastRow();
    int Count() const { return static_cast<int>(m_rowIndexes.size()); }
    std::int64_t RowIndex(int row) const { return m_rowIndexes[static_cast<std::size_t>(row)]; }
    std::string_view Value(int row, int column) const;
    bool IsNull(int row, int column) const;
    TRowFailure Failure(int row, std::string message) const;

private:
    struct TSpan {
        std::size_t offset = 0;
        std::size_t length = 0;
        bool isNull = true;
    };
    int m_columns = 0;
    std::string m_data;
    std::vector<TSpan> m_spans;
    std::vector<std::int64_t> m_rowIndexes;
};

// Runs one job at a time on a thread of its own, so that a buffered strategy gathers its next
// group of rows while the server takes the previous one. The caller hands the destination
// connection to the job and does not touch it until Wait has returned.
class TSendThread {
public:
    TSendThread() = default;
    TSendThread(const TSendThread&) = delete;
    TSendThread& operator=(const TSendThread&) = delete;
    // Waits for a running job and ends the thread.
    ~TSendThread();
    // Starts the job; a job still running is waited for first (its error is then lost: call Wait).
    void Start(std::function<void()> job);
    // Runs the job on the caller's thread instead; Wait returns what it raised.
    void Run(const std::function<void()>& job);
    // Waits for the running job, if any; returns what it raised.
    std::exception_ptr Wait();
    bool Busy() const { return m_busy; }

private:
    void Loop();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::function<void()> m_job;
    std::exception_ptr m_error;
    bool m_pending = false;   // a job waits for the thread or runs (guarded by m_mutex)
    bool m_quit = false;
    bool m_busy = false;      // the caller's view: started and not yet waited for
    bool m_inline = false;    // the job ran in Run
    std::thread m_thread;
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
    // reported. Rows that MySQL skips as duplicates are counted.
    void ReplayRows(const TBufferedRows& rows);
    // Reports a failure: to the listener, or kept to be raised by RaisePendingFailure.
    void ReportFailure(TRowFailure failure);
    void RaisePendingFailure();
    void AddSkipped(std::int64_t count);
    void AddWritten(std::int64_t count) { m_rowsWritten += count; }
    void AddGroup(int rows) { m_groupSizes.push_back(rows); }
    // " ON DUPLICATE KEY UPDATE `c1`=`c1`" on MySQL, so that rows duplicating an existing key are
    // skipped and counted while every other error surfaces; empty elsewhere, and empty once the
    // server refused the clause (a user without UPDATE privilege).
    std::string DuplicateClause() const;
    // True (and the clause dropped for the rest of the run) when the error is MySQL's refusal of
    // the clause for want of UPDATE privilege: the statement is then to be sent again without it.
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
    std::unique_ptr<TSqlStatementFill> m_replayRow;
    std::string m_replayText;
};

// One parameterised statement per row, committed every CommitInterval rows where the destination
// uses transactions (MySQL).
class TOneByOneExecutor : public TDBWriteExecutor {
public:
    TOneByOneExecutor();
    ~TOneByOneExecutor() override;
    std::string ClassName() const override { return "TOneByOneExecutor"; }
    void SetDataSet(TUniQuery* query) override;
    void Prepare() override;
    void Finish() override;
    void Post(std::int64_t row) override;
    void SetValue(std::int64_t row, int column, std::string_view value) override;
    void SetNull(std::int64_t row, int column) override;
    void BeginRow(std::int64_t row) override;

private:
    void BindValue(int column, TUniParam& param, std::string_view value);
    void BindNumber(int column, TUniParam& param, std::string_view value, TFieldType type);
    void BindDate(int column, TUniParam& param, std::string_view value);

    std::int64_t m_currentRow = 0;
    std::string m_dateTrace;
    std::string m_providerName;
    bool m_unicode = false;
    std::vector<TUniParam*> m_params;
    std::vector<TFieldType> m_fieldTypes;
    std::unique_ptr<TDBHelper> m_helper;
    bool m_usesTransactions = false;
    bool m_sendNothing = false;
};

// One literal multi-row insert per 500 rows. On MySQL a statement is sent from a thread of its own
// while the next one is gathered (two groups alternate); a failed statement's rows are sent again
// one by one on the caller's thread before the next statement starts.
class TValuesArrayExecutor : public TDBWriteExecutor {
public:
    std::string ClassName() const override { return "TValuesArrayExecutor"; }
    void Prepare() override;
    void Finish() override;
    void Post(std::int64_t row) override;
    void SetValue(std::int64_t row, int column, std::string_view value) override;
    void SetNull(std::int64_t row, int column) override;
    void BeginRow(std::int64_t row) override;

    const std::string& Head() const { return m_head; }

private:
    struct TGroup {
        std::string statement;   // head, then the rows; the tail is added when it is sent
        int rowCount = 0;
        TBufferedRows rows;      // the values as received, to send again
        std::int64_t affected = 0;   // set by Send
        std::string warnings;        // set by Send
    };
    TGroup& Current() { return m_groups[m_current]; }
    void Flush();
    void Send(TGroup& group);
    void Collect();

    std::string m_head;
    std::string m_tail;
    TSqlStatementFill m_row;
    TGroup m_groups[2];
    int m_current = 0;
    TGroup* m_sent = nullptr;
    bool m_async = false;
    bool m_rowStarted = false;
    TSendThread m_sender;        // last: joined before the groups go
};

// A literal update per row, followed by a literal insert when the update touched no row.
class TSimpleUpsertExecutor : public TDBWriteExecutor {
public:
    std::string ClassName() const override { return "TSimpleUpsertExecutor"; }
    void Prepare() override;
    void Finish() override {}
    void Post(std::int64_t row) override;
    void SetValue(std::int64_t row, int column, std::string_view value) override;
    void SetNull(std::int64_t row, int column) override;
    void BeginRow(std::int64_t row) override;

private:
    TSqlStatementFill m_update;
    TSqlStatementFill m_insert;
    std::string m_text;
};

// Bound parameters for 1000 rows per execution (one multi-row statement with bound values).
class TBatchOperateExecutor : public TDBWriteExecutor {
public:
    TBatchOperateExecutor();
    ~TBatchOperateExecutor() override;
    std::string ClassName() const override { return "TBatchOperateExecutor"; }
    void Prepare() override;
    void Finish() override;
    void Post(std::int64_t row) override;
    void SetValue(std::int64_t row, int column, std::string_view value) override;
    void SetNull(std::int64_t row, int column) override;
    void BeginRow(std::int64_t row) override;

private:
    void Flush();
    TUniQuery& StatementFor(int rows);
    void Bind(TUniQuery& query, int rows);

    std::vector<TFieldType> m_fieldTypes;
    std::int64_t m_lastRow = -1;
    TBufferedRows m_raw;         // values as received, to send rows again
    TBufferedRows m_bound;       // values as bound
    std::vector<TValueKind> m_kinds;   // per buffered row and column
    std::unique_ptr<TUniQuery> m_fullQuery;
    std::unique_ptr<TUniQuery> m_partQuery;
    int m_partRows = -1;
    bool m_rowStarted = false;
    std::string m_normal;
};

// The data-access bulk loader, 2000 rows per load. On MySQL a load is sent from a thread of its
// own while the rows of the next one are gathered (two groups alternate); failed or warned loads
// are sent again row by row on the caller's thread before the next load starts, so rows arrive
// in order and every report reaches the listener on the caller's thread.
class TLoaderExecutor : public TDBWriteExecutor {
public:
    TLoaderExecutor();
    ~TLoaderExecutor() override;
    std::string ClassName() const override { return "TLoaderExecutor"; }
    void SetDataSet(TUniQuery* query) override;
    void Prepare() override;
    void Finish() override;
    void Post(std::int64_t row) override;
    void SetValue(std::int64_t row, int column, std::string_view value) override;
    void SetNull(std::int64_t row, int column) override;
    void BeginRow(std::int64_t row) override;

private:
    struct TGroup {
        std::unique_ptr<TUniLoader> loader;
        TBufferedRows raw;     // the rows as received, to send again
        bool replay = false;   // set by Send: the load failed or warned and was undone
        bool failed = false;   // set by Send: the load failed
        std::string log;       // set by Send: what to log about it
    };
    TGroup& Current() { return m_groups[m_current]; }
    void Load();
    void Send(TGroup& group);
    void Collect();

    TGroup m_groups[2];
    int m_current = 0;
    TGroup* m_sent = nullptr;   // the group whose load runs (or ran) on the send thread
    std::vector<TFieldType> m_fieldTypes;
    std::vector<std::string> m_values;   // the current row, ready to load
    std::vector<bool> m_nulls;
    bool m_useTransaction = false;
    bool m_async = false;
    bool m_rowStarted = false;
    TSendThread m_sender;       // last: joined before the groups go
};

// "loader" -> TLoaderExecutor, ..., any other text -> TOneByOneExecutor.
std::unique_ptr<TDBWriteExecutor> CreateWriteExecutor(const std::string& writeMode);

}  // namespace corvantis
