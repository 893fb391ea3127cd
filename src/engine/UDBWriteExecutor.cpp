#include "engine/UDBWriteExecutor.h"

#include "base/UErrors.h"
#include "base/ULog.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "dialect/UDBHelper.h"
#include "engine/UColumnValueRules.h"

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
    const unsigned count = connection.WarningCount();
    const std::string query = Creator().Helper().WarningsQuery();
    if (count == 0 || query.empty())
        return std::string();
    std::string text = ClassName() + ": " + std::to_string(count) + " server warning(s) for " + what;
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
    if (m_duplicateClauseRefused || m_columns->empty())
        return std::string();
    const TDBHelper& helper = Creator().Helper();
    return helper.SkipDuplicatesClause(helper.QuoteName(m_columns->front()));
}

bool TDBWriteExecutor::DropDuplicateClauseFor(const std::exception& error)
{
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
    LogDebug(ClassName() + ": row " + std::to_string(failure.rowIndex) + " failed" + std::string(kCrLf) +
             failure.message);
    if (m_listener)
        m_listener->RowFailed(failure);
    else if (!m_pendingFailure)
        m_pendingFailure = std::move(failure);
}

void TDBWriteExecutor::RaisePendingFailure()
{
    if (!m_pendingFailure)
        return;
    const std::string message = m_pendingFailure->message;
    m_pendingFailure.reset();
    throw EDatabaseError(message);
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

void TDBWriteExecutor::ReplayRows(const TBufferedRows& rows)
{
    TSqlCreator& creator = Creator();
    if (!m_replayRow)
        m_replayRow = std::make_unique<TSqlStatementFill>(creator.InsertRowTemplate(), ColumnCount());
    const std::string head = creator.InsertHead();
    std::int64_t skipped = 0;
    for (int row = 0; row < rows.Count(); ++row) {
        m_replayText.clear();
        try {
            for (int column = 0; column < ColumnCount(); ++column)
                creator.FillValue(*m_replayRow, column, rows.Value(row, column), rows.IsNull(row, column));
            for (;;) {
                const std::string tail = DuplicateClause();
                m_replayText = head;
                m_replayRow->AppendTo(m_replayText);
                m_replayText += tail;
                try {
                    const std::int64_t affected = Connection().ExecSQL(m_replayText);
                    if (!tail.empty() && affected == 0)
                        ++skipped;
                    else
                        ++m_rowsWritten;
                    break;
                } catch (const std::exception& error) {
                    if (!DropDuplicateClauseFor(error))
                        throw;
                }
            }
        } catch (const std::exception& error) {
            ReportFailure(rows.Failure(row, m_replayText + std::string(kCrLf) + error.what()));
        }
    }
    AddSkipped(skipped);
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
    if (view.data() != out.data())
        out.assign(view);
    return kind;
}

TDBWriteExecutor::TValueKind TDBWriteExecutor::NormalValue(int column, TFieldType type, std::string_view value,
                                                           std::string& scratch, std::string_view& out)
{
    out = std::string_view();
    TSqlCreator& creator = Creator();
    if (creator.IsNullMarker(column, value))
        return TValueKind::Null;
    if (IsBlobFieldType(type) || type == TFieldType::ftBytes) {
        out = value;
        return TValueKind::Bytes;
    }
    if (creator.ColumnKind(column) == TSqlCreator::TColumnKind::Bit && IsBitString(TrimBlanks(value))) {
        scratch = BitStringBytes(TrimBlanks(value));   // a bit value, byte by byte
        out = scratch;
        return TValueKind::Bytes;
    }
    if (IsIntegerGroupType(type) || IsFloatGroupType(type)) {
        std::string_view text = TrimBlanks(value);
        if (creator.IsBlankNumber(text))
            return TValueKind::Null;
        const std::size_t open = text.find('(');
        if (open != std::string_view::npos) {
            const std::size_t close = text.find(')', open + 1);
            text = TrimBlanks(text.substr(open + 1, close == std::string_view::npos ? close : close - open - 1));
        }
        // A plain number in a column of plain numbers is its own normal form.
        if (Creator().IsPlainNumberColumn(column) && IsSqlNumber(text)) {
            out = text;
        } else {
            scratch = Creator().ParseNumber(column, std::string(text), kNumberTargetDB);
            if (!IsSqlNumber(scratch))
                throw EConvertError("'" + std::string(value) + "' is not a number");
            out = scratch;
        }
        creator.CheckNumberFits(column, out);
        long long integer = 0;
        if (IsIntegerGroupType(type) && TryParseInt(out, integer))
            return TValueKind::Integer;
        return type == TFieldType::ftFloat ? TValueKind::Float : TValueKind::Text;
    }
    if (type == TFieldType::ftBoolean) {
        if (creator.IsBlankNumber(value))
            return TValueKind::Null;
        const std::string number = Creator().ParseNumber(column, std::string(value), kNumberTargetDB);
        out = IsSqlNumber(number) && std::stod(number) != 0.0 ? "1" : "0";   // unrecognised text is false
        return TValueKind::Boolean;
    }
    if (IsDateTimeFieldType(type))
        return Creator().IsoDateView(column, value, scratch, out) ? TValueKind::Text : TValueKind::Null;
    out = value;
    return TValueKind::Text;
}

}  // namespace corvantis
