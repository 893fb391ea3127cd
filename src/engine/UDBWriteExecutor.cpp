/*
 * Shared machinery of the write strategies: reaching the query and its connection, reporting row
 * failures, reconnecting, checking statement size, counting rows a non-transactional table kept,
 * resending a failed group row by row, and normalising values. The query, column list and SQL
 * creator must be set before these helpers run. A failed group goes through ReplayRows, which
 * starts after the kept rows and sends each remaining row through SendSingleRow; the results feed
 * the shared counters through ReportFailure, AddSkipped and AddWritten, and a connection lost for
 * good ends in AbortLost.
 */
#include "engine/UDBWriteExecutor.h"

#include "base/UAppConfig.h"
#include "base/UErrors.h"
#include "base/ULog.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "dialect/UDBHelper.h"
#include "engine/UColumnValueRules.h"
#include "engine/UTableStruct.h"

#include <chrono>
#include <thread>

namespace corvantis {

TDBWriteExecutor::~TDBWriteExecutor() = default;

void TDBWriteExecutor::SetDataSet(TUniQuery* query) { m_query = query; }

TUniQuery& TDBWriteExecutor::Query() const
{
    if (!m_query)
        throw EConvertError(ClassName() + " Error: no data set");
    return *m_query;
}

TUniConnection& TDBWriteExecutor::Connection() const
{
    TUniConnection* connection = Query().Connection();
    if (!connection)
        throw EConvertError(ClassName() + " Error: the data set has no connection");
    return *connection;
}

void TDBWriteExecutor::RethrowValueError(int column, const std::exception& error) const
{
    // The message gives the class name, ".SetValue", the column name, a line break, then the
    // original error text, so the rejected row names its column.
    throw EConvertError(ClassName() + ".SetValue " + ColumnName(column) + std::string(kCrLf) + error.what());
}

void TDBWriteExecutor::UseStrictMode() { Creator().Helper().UseStrictMode(Connection()); }

void TDBWriteExecutor::LogWarnings(const std::string& what)
{
    const std::string text = ServerWarnings(what);
    if (!text.empty())
        LogInfo(text);
}

std::string TDBWriteExecutor::ServerWarnings(const std::string& what)
{
    TUniConnection& connection = Connection();
    // The count is read before the warnings query runs; with zero warnings, or a helper that gives
    // no warnings query, the result is empty and no query is sent.
    const unsigned count = connection.WarningCount();
    const std::string query = Creator().Helper().WarningsQuery();
    if (count == 0 || query.empty())
        return std::string();
    std::string text = ClassName() + ": " + std::to_string(count) + " server warning(s) for " + what;
    // If the warnings query itself fails, its message is appended to the text instead of being
    // raised.
    try {
        TUniQuery warnings(&connection);
        warnings.SetSQL(query);
        warnings.Open();
        for (; !warnings.Eof(); warnings.Next())
            text += "\n" + warnings.AsString(0) + " " + warnings.AsString(1) + " " + warnings.AsString(2);
    } catch (const std::exception& error) {
        text += "\n" + std::string(error.what());
    }
    return text;
}

std::string TDBWriteExecutor::DuplicateClause() const
{
    // Once the server has refused the clause, it stays empty for the rest of the run; it is built
    // on the first column's quoted name.
    if (m_duplicateClauseRefused || m_columns->empty())
        return std::string();
    const TDBHelper& helper = Creator().Helper();
    return helper.SkipDuplicatesClause(helper.QuoteName(m_columns->front()));
}

bool TDBWriteExecutor::DropDuplicateClauseFor(const std::exception& error)
{
    // Only the first refusal returns true; after that the same error returns false, so the caller
    // raises it instead of resending again and again.
    if (m_duplicateClauseRefused || !Creator().Helper().IsSkipDuplicatesRefused(error))
        return false;
    m_duplicateClauseRefused = true;
    LogInfo(ClassName() + ": the server refuses the clause that skips duplicate keys (" + std::string(error.what()) +
            "); rows duplicating an existing key are reported as errors");
    return true;
}

void TDBWriteExecutor::ReportFailure(TRowFailure failure)
{
    ++m_rowsFailed;
    if (!failure.unsent)
        LogDebug(ClassName() + ": row " + std::to_string(failure.rowIndex) + " failed" + std::string(kCrLf) +
                 LogExcerpt(failure.message, kLogStatementLimit));
    // With a listener every failure is passed on; without one only the first is held for
    // RaisePendingFailure, and later ones only raise m_rowsFailed.
    if (m_listener)
        m_listener->RowFailed(failure);
    else if (!m_pendingFailure)
        m_pendingFailure = std::move(failure);
}

void TDBWriteExecutor::RaisePendingFailure()
{
    if (!m_pendingFailure)
        return;
    // The message is copied before reset, so the slot is empty when the exception leaves; a second
    // call with no new failure does nothing.
    const std::string message = m_pendingFailure->message;
    m_pendingFailure.reset();
    throw EDatabaseError(message);
}

void TDBWriteExecutor::Notice(const std::string& text)
{
    LogInfo(text);
    if (m_listener)
        m_listener->WriteNotice(text);
}

std::string TDBWriteExecutor::StatementFailure(std::string_view statement, const std::exception& error)
{
    return LogExcerpt(statement, kLogStatementLimit) + std::string(kCrLf) + error.what();
}

bool TDBWriteExecutor::IsConnectionLost(const std::exception& error) const
{
    return Creator().Helper().IsConnectionLost(error, Connection());
}

bool TDBWriteExecutor::IsTransactionRolledBack(const std::exception& error) const
{
    return Creator().Helper().IsTransactionRolledBack(error);
}

bool TDBWriteExecutor::Reconnect(const std::exception& cause)
{
    using Clock = std::chrono::steady_clock;
    constexpr auto kPause = std::chrono::seconds(1);
    TUniConnection& connection = Connection();
    Notice(ClassName() + ": the connection to the destination was lost (" +
           LogExcerpt(Trim(cause.what()), kLogStatementLimit) + "); connecting again.");
    // Example: with reconnectWait 5 and attempts that fail quickly, tries come at about 0, 1, 2, 3
    // and 4 seconds, and at 4 the next pause would reach the deadline; with 0, one attempt is
    // made.
    const auto deadline = Clock::now() + std::chrono::seconds(AppConfig().connection.reconnectWait);
    for (;;) {
        try {
            connection.Connect();
            Notice(ClassName() + ": connected again; the rows not yet committed are sent again.");
            return true;
        } catch (const std::exception& error) {
            if (Clock::now() + kPause >= deadline) {
                Notice(ClassName() + ": cannot connect to the destination again: " + Trim(error.what()));
                return false;
            }
        }
        std::this_thread::sleep_for(kPause);
    }
}

void TDBWriteExecutor::ReportRowsFailed(const TBufferedRows& rows, const std::string& reason, int fromRow,
                                        bool unsent)
{
    for (int row = fromRow; row < rows.Count(); ++row) {
        TRowFailure failure = rows.Failure(row, reason);
        // AbortLost sets m_reportingUnsent while the held rows are reported, so rows reported
        // through here during an abort are marked unsent as well.
        failure.unsent = unsent || m_reportingUnsent;
        ReportFailure(std::move(failure));
    }
}

void TDBWriteExecutor::AbortLost(const std::string& reason)
{
    m_aborted = true;
    const std::string rowReason = "Not written: " + reason;
    m_reportingUnsent = true;
    ReportHeldRows(rowReason);
    m_reportingUnsent = false;
    throw EDestinationLost("The connection to the destination is lost and could not be restored (" + reason +
                           "). " + std::to_string(m_rowsWritten) +
                           " rows of this run were committed to " + Creator().FullTableName() +
                           " before; the rows not committed are in the rejected-row file.");
}

void TDBWriteExecutor::ReadStatementLimit() { m_statementLimit = Creator().Helper().MaxStatementBytes(Connection()); }

void TDBWriteExecutor::CheckStatementSize(std::int64_t bytes) const
{
    // A limit of zero or less turns the check off.
    if (m_statementLimit > 0 && bytes > m_statementLimit)
        throw EDatabaseError(Creator().Helper().StatementTooLargeMessage(bytes, m_statementLimit));
}

void TDBWriteExecutor::TrackKeptRows()
{
    // Reset first, so tracking stays off when there is no table structure or the table is
    // transactional.
    m_tracksKeptRows = false;
    const TTableStruct* table = Creator().TableStruct();
    if (!table)
        return;
    const TDBHelper& helper = Creator().Helper();
    TUniConnection& connection = Connection();
    if (helper.IsTransactionalTable(connection, table->SchemaName, table->TableName))
        return;
    m_tracksKeptRows = true;
    m_tableHasUniqueKey = helper.HasUniqueKey(connection, table->SchemaName, table->TableName);
    TUniQuery count(&connection);
    count.SetSQL("select count(*) from " + Creator().FullTableName());
    count.Open();
    // This row count is the baseline that KeptRows measures from; an empty result counts as zero.
    m_tableRows = count.Eof() ? 0 : count.Field(0).AsLargeInt();
    Notice(ClassName() + ": " + Creator().FullTableName() +
           " keeps rows without transactions; a failed group is sent again from the row the table did not keep.");
}

std::int64_t TDBWriteExecutor::KeptRows()
{
    if (!m_tracksKeptRows)
        return 0;
    TUniQuery count(&Connection());
    count.SetSQL("select count(*) from " + Creator().FullTableName());
    count.Open();
    const std::int64_t now = count.Eof() ? 0 : count.Field(0).AsLargeInt();
    // Example: a baseline of 100 and a count of 103 give 3 kept rows and a new baseline of 103; a
    // smaller count gives 0.
    const std::int64_t kept = now - m_tableRows;
    m_tableRows = now;
    return kept > 0 ? kept : 0;
}

void TDBWriteExecutor::AddSkipped(std::int64_t count)
{
    if (count <= 0)
        return;
    m_rowsSkipped += count;
    LogInfo(std::to_string(count) + " duplicate rows skipped");
    if (m_listener)
        m_listener->RowsSkipped(count);
}

// A table without transactions kept the first rows of the failed statement. Without a unique key
// those are exactly its first keptRows rows, which are not sent again (the answer: where to start);
// with one, every row is sent and the kept ones come back as duplicates, which are this run's own.
int TDBWriteExecutor::SkipKeptRows(const TBufferedRows& rows, std::int64_t keptRows, std::int64_t& ownDuplicates)
{
    ownDuplicates = 0;
    if (keptRows <= 0)
        return 0;
    // With a duplicate clause and a unique key, every row is sent again; ownDuplicates tells
    // ReplayRows how many of the skipped rows are this run's kept rows.
    if (!DuplicateClause().empty() && m_tableHasUniqueKey) {
        ownDuplicates = keptRows;
        return 0;
    }
    // Otherwise the first keptRows rows, at most the whole buffer, count as written and sending
    // starts after them: 3 kept of 10 starts at row 3. The table count is not raised, because
    // KeptRows already moved its baseline.
    const int first = static_cast<int>(std::min<std::int64_t>(keptRows, rows.Count()));
    AddWritten(first);
    return first;
}

bool TDBWriteExecutor::SendSingleRow(const TBufferedRows& rows, int row, bool& reconnected)
{
    TSqlCreator& creator = Creator();
    m_replayText.clear();
    for (int column = 0; column < ColumnCount(); ++column)
        creator.FillValue(*m_replayRow, column, rows.Value(row, column), rows.IsNull(row, column));
    for (;;) {
        // The clause is read again on each pass, so after DropDuplicateClauseFor the row is resent
        // without it.
        const std::string tail = DuplicateClause();
        m_replayText = creator.InsertHead();
        m_replayRow->AppendTo(m_replayText);
        m_replayText += tail;
        // The size check runs outside the try, so an oversized row raises out of here without
        // being sent or retried.
        CheckStatementSize(static_cast<std::int64_t>(m_replayText.size()));
        try {
            const std::int64_t affected = Connection().ExecSQL(m_replayText);
            // With a duplicate clause, zero affected rows means the server skipped the row as a
            // duplicate; without the clause the row counts as written.
            return tail.empty() || affected != 0;
        } catch (const std::exception& error) {
            if (DropDuplicateClauseFor(error))
                continue;
            // reconnected is shared by all rows of one replay, so at most one reconnect is tried;
            // a second loss, or a failed Reconnect, raises.
            if (!IsConnectionLost(error) || reconnected)
                throw;
            reconnected = true;
            if (!Reconnect(error))
                throw;
        }
    }
}

void TDBWriteExecutor::ReplayRows(TBufferedRows& rows, std::int64_t keptRows, bool mayReconnect)
{
    if (!m_replayRow)
        m_replayRow = std::make_unique<TSqlStatementFill>(Creator().InsertRowTemplate(), ColumnCount());
    std::int64_t ownDuplicates = 0;
    std::int64_t skipped = 0;
    std::int64_t added = 0;
    // Without mayReconnect the flag starts as if a reconnect had already happened, so a lost
    // connection raises at once.
    bool reconnected = !mayReconnect;
    for (int row = SkipKeptRows(rows, keptRows, ownDuplicates); row < rows.Count(); ++row) {
        try {
            if (SendSingleRow(rows, row, reconnected)) {
                ++m_rowsWritten;
                ++added;
            } else {
                ++skipped;
            }
        } catch (const std::exception& error) {
            if (!IsConnectionLost(error)) {
                // Any other error fails only this row, with the statement excerpt and the server's
                // text, and the replay goes on.
                ReportFailure(rows.Failure(row, StatementFailure(m_replayText, error)));
                continue;
            }
            // The connection is gone for good: this row and the rest are not sent.
            const std::string reason = Trim(error.what());
            // This row and all after it are reported unsent; the buffer is emptied and the counts
            // are settled before AbortLost raises, because nothing after that call runs.
            ReportRowsFailed(rows, "Not written: " + reason, row, true);
            rows.Clear();
            NoteRowsAdded(added);
            AddSkipped(skipped);
            AbortLost(reason);
        }
    }
    // Skipped rows, up to ownDuplicates, are this run's kept rows coming back and count as
    // written: 3 kept and 5 skipped give 3 written and 2 skipped.
    const std::int64_t ours = std::min(ownDuplicates, skipped);
    m_rowsWritten += ours;
    NoteRowsAdded(added);
    AddSkipped(skipped - ours);
}

namespace {

bool IsIntegerGroupType(TFieldType type)
{
    return type == TFieldType::ftSmallint || type == TFieldType::ftInteger || type == TFieldType::ftWord ||
           type == TFieldType::ftAutoInc || type == TFieldType::ftLargeint;
}

bool IsFloatGroupType(TFieldType type)
{
    return type == TFieldType::ftFloat || type == TFieldType::ftCurrency || type == TFieldType::ftBCD ||
           type == TFieldType::ftFMTBcd;
}

std::string_view TrimBlanks(std::string_view text)
{
    // Every byte at or below a space, control characters included, is trimmed from both ends.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

}  // namespace

TDBWriteExecutor::TValueKind TDBWriteExecutor::NormalValue(int column, TFieldType type, std::string_view value,
                                                           std::string& out)
{
    std::string_view view;
    const TValueKind kind = NormalValue(column, type, value, out, view);
    // When the view does not start at out (it views the input), its text is copied in; a Null
    // result leaves out empty.
    if (view.data() != out.data())
        out.assign(view);
    return kind;
}

TDBWriteExecutor::TValueKind TDBWriteExecutor::NormalValue(int column, TFieldType type, std::string_view value,
                                                           std::string& scratch, std::string_view& out)
{
    out = std::string_view();
    TSqlCreator& creator = Creator();
    // Null markers are checked before any type, so a marker gives NULL in a binary column too.
    if (creator.IsNullMarker(column, value))
        return TValueKind::Null;
    if (IsBlobFieldType(type) || type == TFieldType::ftBytes) {
        out = value;
        return TValueKind::Bytes;
    }
    // Only a bit column whose trimmed value is a bit string becomes bytes; other values in such a
    // column go on to the type checks.
    if (creator.ColumnKind(column) == TSqlCreator::TColumnKind::Bit && IsBitString(TrimBlanks(value))) {
        scratch = BitStringBytes(TrimBlanks(value));   // a bit value, byte by byte
        out = scratch;
        return TValueKind::Bytes;
    }
    if (IsIntegerGroupType(type) || IsFloatGroupType(type)) {
        std::string_view text = TrimBlanks(value);
        if (creator.IsBlankNumber(text))
            return TValueKind::Null;
        // The text between the first "(" and the next ")", or the end when nothing closes it, is
        // kept and trimmed: "( 42 )" becomes "42" and "(7" becomes "7".
        const std::size_t open = text.find('(');
        if (open != std::string_view::npos) {
            const std::size_t close = text.find(')', open + 1);
            text = TrimBlanks(text.substr(open + 1, close == std::string_view::npos ? close : close - open - 1));
        }
        // A plain number in a column of plain numbers is its own normal form.
        if (Creator().IsPlainNumberColumn(column) && IsSqlNumber(text)) {
            out = text;
        } else {
            // Other text goes through the column's number parsing; a result that is not an SQL
            // number raises EConvertError quoting the original value.
            scratch = Creator().ParseNumber(column, std::string(text), kNumberTargetDB);
            if (!IsSqlNumber(scratch))
                throw EConvertError("'" + std::string(value) + "' is not a number");
            out = scratch;
        }
        creator.CheckNumberFits(column, out);
        long long integer = 0;
        // Integer types give Integer only when the text parses as an integer; ftFloat gives Float,
        // and every other numeric case goes as Text.
        if (IsIntegerGroupType(type) && TryParseInt(out, integer))
            return TValueKind::Integer;
        return type == TFieldType::ftFloat ? TValueKind::Float : TValueKind::Text;
    }
    if (type == TFieldType::ftBoolean) {
        if (creator.IsBlankNumber(value))
            return TValueKind::Null;
        const std::string number = Creator().ParseNumber(column, std::string(value), kNumberTargetDB);
        // Example: "2" gives "1" and "0" gives "0".
        out = IsSqlNumber(number) && std::stod(number) != 0.0 ? "1" : "0";   // unrecognised text is false
        return TValueKind::Boolean;
    }
    if (IsDateTimeFieldType(type))
        return Creator().IsoDateView(column, value, scratch, out) ? TValueKind::Text : TValueKind::Null;
    out = value;
    return TValueKind::Text;
}

}  // namespace corvantis
