// one_by_one: one parameterised statement per row inside periodic transactions.
#include "engine/UOneByOneExecutor.h"

#include "base/UErrors.h"
#include "base/ULog.h"
#include "base/URttiUtil.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "dialect/UDBHelper.h"
#include "engine/UColumnValueRules.h"
#include "engine/UTableStruct.h"

namespace corvantis {

namespace {

// Values of the integer group are bound as integers only up to nine characters, a minus sign
// included. For example, "-12345678" is bound as a number, while "1234567890" (ten characters) is
// sent as text.
constexpr std::size_t kMaxIntegerDigits = 9;
// The date trace of a failed row is logged only when the row number is 20 or less.
constexpr std::int64_t kDateTraceRows = 20;

bool IsIntegerGroup(TFieldType type)
{
    return type == TFieldType::ftSmallint || type == TFieldType::ftInteger || type == TFieldType::ftWord ||
           type == TFieldType::ftAutoInc;
}

bool IsFloatGroup(TFieldType type)
{
    // ftLargeint sits in this group. BindNumber first tries to bind it as a 64-bit integer and
    // sends it as text when that parse fails.
    return type == TFieldType::ftFloat || type == TFieldType::ftCurrency || type == TFieldType::ftBCD ||
           type == TFieldType::ftFMTBcd || type == TFieldType::ftLargeint;
}

// The text between the first "(" and the next ")", for numbers written as (12).
std::string Unbracket(std::string text)
{
    // Text outside the brackets is dropped. "(12)" gives "12", "a(1)b" gives "1", "(12" gives "12"
    // because the substring runs to the end, and "12" with no "(" is returned as it stands.
    const std::size_t open = text.find('(');
    if (open == std::string::npos)
        return text;
    const std::size_t close = text.find(')', open + 1);
    return Trim(text.substr(open + 1, close == std::string::npos ? close : close - open - 1));
}

bool IsTrueText(const std::string& number)
{
    // IsSqlNumber is checked before std::stod, so text that is not a number never reaches it and
    // counts as false. "2" and "-0.5" are true; "0" and "0.0" are false.
    return IsSqlNumber(number) && std::stod(number) != 0.0;
}

}  // namespace

TOneByOneExecutor::TOneByOneExecutor() = default;
TOneByOneExecutor::~TOneByOneExecutor() = default;

void TOneByOneExecutor::SetDataSet(TUniQuery* query)
{
    // The helper is created here from the provider's class name. Prepare calls m_helper, so
    // SetDataSet has to run first.
    TDBWriteExecutor::SetDataSet(query);
    m_providerName = Connection().ProviderName();
    m_helper = TRttiUtil::CreateAs<TDBHelper>(QualifiedClassName(m_providerName, "DBHelper"), "TDBHelper");
}

void TOneByOneExecutor::Prepare()
{
    m_dateTrace.clear();
    m_providerName = LowerCase(Connection().ProviderName());
    m_batchSize = m_helper->CommitInterval();
    m_unicode = Connection().SpecificOptions().AsBool("UseUnicode", false);
    TUniConnection& connection = Connection();
    const TTableStruct* table = Creator().TableStruct();
    // A table that keeps every statement's rows at once (MyISAM) gets no transaction: its rows
    // count as written one by one.
    m_usesTransactions = m_helper->UsesTransactions() &&
                         (!table || m_helper->IsTransactionalTable(connection, table->SchemaName, table->TableName));
    // A transaction still open on the connection is rolled back before this executor starts its
    // own.
    if (m_helper->UsesTransactions() && connection.InTransaction())
        connection.Rollback();
    UseStrictMode();
    ReadStatementLimit();
    // The dialect uses transactions but this table does not, so kept rows are tracked. Recover
    // uses that count to avoid sending a row twice.
    if (m_helper->UsesTransactions() && !m_usesTransactions)
        TrackKeptRows();
    m_held.SetColumnCount(ColumnCount());
    m_held.Clear();
    m_rowStarted = false;
    m_retried = false;

    TUniQuery& query = Query();
    const std::string statement = Creator().BuildModeStatement();
    // An empty statement makes Post count each row as written without executing anything.
    m_sendNothing = statement.empty();
    if (m_sendNothing)
        LogInfo("TOneByOneExecutor: the key field is the only column of " + Creator().FullTableName() +
                "; there is nothing to update and nothing is sent.");
    query.SetSQL(statement);
    if (m_usesTransactions)
        connection.StartTransaction();

    // m_params and m_fieldTypes are indexed by column. A column the statement has no parameter for
    // gets a null entry, which SetValue, SetNull and BindHeldRow skip.
    m_params.clear();
    m_fieldTypes.clear();
    for (int column = 0; column < ColumnCount(); ++column) {
        m_params.push_back(query.FindParam(Creator().ParameterName(column)));
        m_fieldTypes.push_back(Creator().FieldType(column));
    }
}

void TOneByOneExecutor::BeginRow(std::int64_t row)
{
    // A row that was begun but never posted is dropped from the held rows. Every parameter is
    // reset to NULL, so a column that gets no value in this row is sent as NULL.
    if (m_rowStarted)
        m_held.DropLastRow();
    m_currentRow = row;
    for (TUniParam* param : m_params)
        if (param)
            param->SetNull();
    m_held.BeginRow(row);
    m_rowStarted = true;
}

void TOneByOneExecutor::SetNull(std::int64_t row, int column)
{
    if (!m_rowStarted)
        BeginRow(row);
    m_held.SetValue(column, std::string_view(), true);
    if (TUniParam* param = m_params[static_cast<std::size_t>(column)])
        param->SetNull();
}

void TOneByOneExecutor::SetValue(std::int64_t row, int column, std::string_view value)
{
    if (!m_rowStarted)
        BeginRow(row);
    // The raw text is held before binding so that ResendHeld can bind it again through BindValue.
    // If binding fails, the parameter is left NULL and the error is raised again with its column.
    m_held.SetValue(column, value, false);
    TUniParam* param = m_params[static_cast<std::size_t>(column)];
    if (!param)
        return;
    try {
        param->Clear();
        BindValue(column, *param, value);
    } catch (const std::exception& error) {
        param->SetNull();
        RethrowValueError(column, error);
    }
}

void TOneByOneExecutor::BindValue(int column, TUniParam& param, std::string_view value)
{
    const TFieldType type = m_fieldTypes[static_cast<std::size_t>(column)];
    // The checks run in order. A null marker leaves the parameter NULL. The bit check comes before
    // the numeric branch, so a bit column whose trimmed text passes IsBitString is sent as bytes,
    // not as a number.
    if (Creator().IsNullMarker(column, value))
        return;   // stays NULL
    if (IsMemoFieldType(type)) {
        param.SetAsString(std::string(value));
        return;
    }
    if (IsBlobFieldType(type) || type == TFieldType::ftBytes) {
        param.SetAsBytes(std::string(value));
        return;
    }
    if (Creator().ColumnKind(column) == TSqlCreator::TColumnKind::Bit && IsBitString(Trim(value))) {
        param.SetAsBytes(BitStringBytes(Trim(value)));   // a bit value, byte by byte
        return;
    }
    if (IsIntegerGroup(type) || IsFloatGroup(type)) {
        BindNumber(column, param, value, type);
        return;
    }
    if (type == TFieldType::ftBoolean) {
        // Blank text leaves the parameter NULL. Otherwise the value is parsed as a DB-target
        // number, and any non-zero result binds true.
        if (Creator().IsBlankNumber(value))
            return;
        const std::string number = Creator().ParseNumber(column, std::string(value), kNumberTargetDB);
        const bool truth = IsTrueText(number);   // unrecognised text is false
        Creator().Helper().BindBoolean(param, truth);
        return;
    }
    if (IsDateTimeFieldType(type)) {
        BindDate(column, param, value);
        return;
    }
    param.SetAsString(std::string(value));
}

void TOneByOneExecutor::BindNumber(int column, TUniParam& param, std::string_view value, TFieldType type)
{
    // A blank value stays NULL. If the parsed text is not a plain SQL number, EConvertError is
    // raised quoting the original value.
    std::string text = Trim(value);
    if (Creator().IsBlankNumber(text))
        return;
    text = Unbracket(std::move(text));
    const std::string normal = Creator().ParseNumber(column, text, kNumberTargetDB);
    if (!IsSqlNumber(normal))
        throw EConvertError("'" + std::string(value) + "' is not a number");
    Creator().CheckNumberFits(column, normal);
    long long integer = 0;
    // An integer-group value that is too long or fails to parse is sent as text. For example,
    // "123" binds as a large int and "12345678901" as a string.
    if (IsIntegerGroup(type)) {
        if (normal.size() <= kMaxIntegerDigits && TryParseInt(normal, integer))
            param.SetAsLargeInt(integer);
        else
            param.SetAsString(normal);
    } else if (type == TFieldType::ftLargeint && TryParseInt(normal, integer)) {
        param.SetAsLargeInt(integer);
    } else if (type == TFieldType::ftFloat) {
        param.SetAsFloat(std::stod(normal));
    } else {
        param.SetAsString(normal);   // BCD and currency keep every digit
    }
}

void TOneByOneExecutor::BindDate(int column, TUniParam& param, std::string_view value)
{
    const std::string text = Trim(value);
    // The trace is appended before any check. If the statement then fails, Post can log every date
    // of the row.
    m_dateTrace += ColumnName(column) + "=>\"" + text + "\"    ";
    if (Creator().IsTypedDateColumn(column)) {
        // ISO text of a typed column, bound as it is: the statement holds no layout for it.
        std::string iso;
        // If IsoDateText does not succeed, nothing is bound.
        if (Creator().IsoDateText(column, text, iso))
            param.SetAsString(iso);
        return;
    }
    if (Creator().IsNullDate(text))
        return;
    // An unrepresentable date is refused here, before FormatDate rewrites the text into the
    // statement's layout.
    Creator().CheckRepresentableDate(text);
    param.SetAsString(Creator().FormatDate(column, text));
}

std::int64_t TOneByOneExecutor::RowBytes() const
{
    const int last = m_held.Count() - 1;
    // The size is the statement text plus the values of the last held row. A 60-character
    // statement with the values "abc" and "12" gives 65.
    std::int64_t bytes = static_cast<std::int64_t>(Query().SQL().size());
    for (int column = 0; last >= 0 && column < ColumnCount(); ++column)
        bytes += static_cast<std::int64_t>(m_held.Value(last, column).size());
    return bytes;
}

void TOneByOneExecutor::Post(std::int64_t row)
{
    if (!m_rowStarted)
        BeginRow(row);
    m_rowStarted = false;
    m_currentRow = row;
    if (m_sendNothing) {
        m_held.DropLastRow();
        AddWritten(1);
        m_dateTrace.clear();
        return;
    }
    try {
        CheckStatementSize(RowBytes());
        Query().Execute();
    } catch (const std::exception& error) {
        // Only a lost connection, or a rollback while transactions are in use, counts as undone
        // and goes to Recover. Any other error drops the row and raises with the statement text.
        const bool undone = IsConnectionLost(error) || (m_usesTransactions && IsTransactionRolledBack(error));
        if (!undone) {
            m_held.DropLastRow();
            if (row <= kDateTraceRows && !m_dateTrace.empty())
                LogError("In TUniDBWriter.Write, All Date: " + m_dateTrace);
            m_dateTrace.clear();
            throw EDatabaseError(Query().SQL() + std::string(kCrLf) + error.what());
        }
        m_dateTrace.clear();
        Recover(error);
    }
    m_dateTrace.clear();
    // Without transactions, every held row counts as written at once, which after a resend may be
    // more than one.
    if (!m_usesTransactions) {
        AddWritten(m_held.Count());
        NoteRowsAdded(m_held.Count());
        m_held.Clear();
        m_retried = false;
    } else if (m_held.Count() >= m_batchSize) {
        Commit();
        StartTransaction();
    }
    // Failures reported during a resend surface here, after the row has been dealt with.
    RaisePendingFailure();
}

// The row just sent, or the transaction it was part of, did not arrive: a lost connection is
// connected again, and the held rows (the transaction's, this one last) are sent again, once.
void TOneByOneExecutor::Recover(const std::exception& cause)
{
    const std::string reason = Trim(cause.what());
    if (IsConnectionLost(cause)) {
        // A second loss, or a reconnect that does not succeed, aborts the run.
        if (m_retried || !Reconnect(cause))
            AbortLost(reason);
        // A table without transactions may have kept the row before the connection went: it is
        // not sent a second time.
        if (!m_usesTransactions && TracksKeptRows() && KeptRows() >= m_held.Count())
            return;
    } else {
        // A second rollback in a row means the held rows are reported failed instead of being sent
        // a third time.
        if (m_retried) {
            ReportRowsFailed(m_held, "Not written: " + reason);
            m_held.Clear();
            m_retried = false;
            StartTransaction();
            return;
        }
        Notice("TOneByOneExecutor: the server undid the open transaction (" + reason + "); its " +
               std::to_string(m_held.Count()) + " rows are sent again.");
    }
    // This is set before the resend, so another undo of these rows takes the failure path.
    m_retried = true;
    try {
        ResendHeld();
    } catch (const std::exception& again) {
        if (IsConnectionLost(again))
            AbortLost(Trim(again.what()));
        // Undone a second time: the transaction's rows go to the rejected-row file.
        ReportRowsFailed(m_held, "Not written: " + Trim(again.what()));
        m_held.Clear();
        m_retried = false;
        if (m_usesTransactions) {
            try {
                Connection().Rollback();
            } catch (const std::exception& rollback) {
                LogDebug(std::string("TOneByOneExecutor: rollback after a failed resend: ") + rollback.what());
            }
            StartTransaction();
        }
    }
}

// Sends every held row again in a fresh transaction. A row the server now refuses on its own is
// reported and dropped; a fault that undoes the transaction again is raised.
void TOneByOneExecutor::ResendHeld()
{
    if (m_usesTransactions)
        Connection().StartTransaction();
    // kept collects only the rows the server accepted. Once it replaces m_held, a later commit
    // counts only those rows.
    TBufferedRows kept;
    kept.SetColumnCount(ColumnCount());
    for (int row = 0; row < m_held.Count(); ++row) {
        BindHeldRow(row);
        try {
            Query().Execute();
            m_held.CopyRowTo(row, kept);
        } catch (const std::exception& error) {
            // A fault that undoes the transaction goes back to Recover. A refusal of a single row
            // is reported, and the resend goes on.
            if (IsConnectionLost(error) || IsTransactionRolledBack(error))
                throw;
            ReportFailure(m_held.Failure(row, Query().SQL() + std::string(kCrLf) + error.what()));
        }
    }
    m_held = std::move(kept);
    m_dateTrace.clear();
}

void TOneByOneExecutor::BindHeldRow(int row)
{
    for (int column = 0; column < ColumnCount(); ++column) {
        TUniParam* param = m_params[static_cast<std::size_t>(column)];
        if (!param)
            continue;
        // Each parameter is reset to NULL first, so a held NULL is never followed by a value from
        // the previous row.
        param->SetNull();
        if (!m_held.IsNull(row, column))
            BindValue(column, *param, m_held.Value(row, column));
    }
}

// Commits the open transaction: its rows are written now. A lost connection has them sent again
// once; a commit the server refuses leaves none of them in the table.
void TOneByOneExecutor::Commit()
{
    try {
        Connection().Commit();
    } catch (const std::exception& error) {
        // When the server refuses the commit, the held rows are reported failed. The method
        // returns before AddWritten, so they are not counted.
        if (!IsConnectionLost(error)) {
            ReportRowsFailed(m_held, "Not written: the commit failed: " + Trim(error.what()));
            m_held.Clear();
            m_retried = false;
            return;
        }
        // Recover sends the rows again in a fresh transaction, which this second commit then
        // closes.
        Recover(error);
        try {
            Connection().Commit();
        } catch (const std::exception& again) {
            if (IsConnectionLost(again))
                AbortLost(Trim(again.what()));
            ReportRowsFailed(m_held, "Not written: the commit failed: " + Trim(again.what()));
            m_held.Clear();
        }
    }
    // Rows count as written only here, when their transaction commits.
    AddWritten(m_held.Count());
    m_held.Clear();
    m_retried = false;
}

void TOneByOneExecutor::StartTransaction()
{
    // A lost connection is reconnected once before the transaction is started again; any other
    // error propagates.
    if (!m_usesTransactions)
        return;
    try {
        Connection().StartTransaction();
    } catch (const std::exception& error) {
        if (!IsConnectionLost(error))
            throw;
        if (!Reconnect(error))
            AbortLost(Trim(error.what()));
        Connection().StartTransaction();
    }
}

void TOneByOneExecutor::Flush()
{
    if (Aborted())
        return;
    // A row that was begun but not posted is discarded. After the commit a new transaction is
    // opened, so writing can continue after a flush.
    if (m_rowStarted) {
        m_held.DropLastRow();
        m_rowStarted = false;
    }
    if (m_usesTransactions) {
        Commit();
        StartTransaction();
    }
    m_dateTrace.clear();
    RaisePendingFailure();
}

void TOneByOneExecutor::Finish()
{
    if (Aborted())
        return;
    if (m_rowStarted) {
        m_held.DropLastRow();
        m_rowStarted = false;
    }
    // Unlike Flush, Finish commits without opening a new transaction.
    if (m_usesTransactions)
        Commit();
    m_dateTrace.clear();
    RaisePendingFailure();
}

void TOneByOneExecutor::ReportHeldRows(const std::string& reason)
{
    // The held rows are reported with the given reason, and the row in hand is forgotten too.
    ReportRowsFailed(m_held, reason);
    m_held.Clear();
    m_rowStarted = false;
}

}  // namespace corvantis
