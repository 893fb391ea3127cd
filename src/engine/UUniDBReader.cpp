/*
 * Reads the rows of a source table or query forward through a data-access query that a script
 * fills. Open and OpenFirst both replace the query with a fresh one through NewQuery, run the
 * statement, then fill the field names and count the rows. The count comes from the data-access
 * layer when the dialect helper allows it, and otherwise from a separate count(1) query wrapped
 * around the opened statement. The helper is created from the connection's provider name when the
 * connection is set, so SetConnection must come before any open. Values, nulls and binary checks
 * go straight to the active query.
 */
#include "engine/UUniDBReader.h"

#include "base/UErrors.h"
#include "base/ULog.h"
#include "base/URttiUtil.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "db/UUniScript.h"
#include "dialect/UDBHelper.h"
#include "engine/UBadFileCreator.h"
#include "engine/UDBConvertObjectFactory.h"

namespace corvantis {

namespace {

// Statements that declare variables are read with scrolling allowed; pivots cannot be counted.
bool DeclaresVariables(const std::string& statement) { return LowerCase(statement).find("declare ") != std::string::npos; }
bool IsPivot(const std::string& statement)
{
    const std::string lower = LowerCase(statement);
    return lower.find(" pivot") != std::string::npos || lower.find(" unpivot") != std::string::npos;
}

}  // namespace

// Any kind but "Table" is shown as a query. The schema prefix appears only when one is set, e.g.
// "From Table: sales.orders".
std::string TDBReader::SourceText() const
{
    if (SourceKind != "Table")
        return "From Query: " + Statement;
    return SchemaName.empty() ? "From Table: " + TableName : "From Table: " + SchemaName + "." + TableName;
}

std::string TDBReader::BadFileName() const { return BadFileNameFor(TableName); }

// The script runs its statements into m_query, so the rows a statement returns are read from that
// query.
TUniDBReader::TUniDBReader() : m_query(std::make_unique<TUniQuery>()), m_script(std::make_unique<TUniScript>())
{
    m_query->SetUniDirectional(true);
    m_query->SetQueryRecCount(true);
    m_query->SetReadOnly(true);
    m_query->SetParamCheck(false);
    m_script->SetDataSet(m_query.get());
}

TUniDBReader::~TUniDBReader() = default;

void TUniDBReader::SetConnection(TUniConnection* connection)
{
    m_connection = connection;
    m_query->SetConnection(connection);
    m_script->SetConnection(connection);
    // The helper class is looked up by the provider's qualified name, with TDBHelper as the base.
    // Without a connection the helper is cleared, which turns off counting through the data-access
    // layer and makes OpenFirst throw for tables.
    m_helper = connection ? TRttiUtil::CreateAs<TDBHelper>(QualifiedClassName(connection->ProviderName(), "DBHelper"),
                                                           "TDBHelper")
                          : nullptr;
}

void TUniDBReader::SetFetchRows(int rows)
{
    m_fetchRows = rows;
    m_query->SetFetchRows(rows);
}

// Carries the record-count setting of the query being replaced over to the new one, and rebinds
// the script so it fills the new query.
void TUniDBReader::NewQuery()
{
    const bool countRows = m_query->QueryRecCount();
    m_query->Close();
    auto query = std::make_unique<TUniQuery>(m_connection);
    query->SetFetchRows(m_fetchRows);
    query->SetQueryRecCount(countRows);
    query->SetReadOnly(true);
    // The source text reaches the server unchanged: ":name" is no parameter here.
    query->SetParamCheck(false);
    m_query = std::move(query);
    m_script->SetDataSet(m_query.get());
}

void TUniDBReader::RunScript(const std::string& sql)
{
    std::string lastError;
    // Logs each failing statement, remembers only the last one and lets the script go on, so a
    // later statement can still open the query.
    m_script->SetOnError([&lastError](const TScriptStatement& statement, const std::string& message) {
        LogDebug("Script Error: " + statement.text + std::string(kCrLf) + message);
        TLog::GetLogger("cmdline").LogError("Run sql error: " + statement.text + std::string(kCrLf) + message);
        lastError = statement.text + std::string(kCrLf) + message;
        return TScriptErrorAction::Continue;
    });
    m_script->SetSQL(sql);
    m_script->Execute();
    // An active query means some statement returned rows, and earlier errors are then ignored.
    if (m_query->Active())
        return;
    // A source that failed or returned no rows must fail the item, never read as an empty table.
    if (!lastError.empty())
        throw EDatabaseError(lastError);
    throw EDatabaseError(sql + std::string(kCrLf) + "The source statement returns no rows.");
}

void TUniDBReader::Open()
{
    if (!m_connection)
        throw EConvertError("TUniDBReader.Open: no source connection");
    LogDebug("TUniDBReader.Open");
    LogDebug(Statement);
    NewQuery();
    // A statement that declares variables gets a scrollable query; every other statement streams
    // forward only.
    m_query->SetUniDirectional(!DeclaresVariables(Statement));
    // Counting in the data-access layer happens in the reading snapshot; skip it where it cannot
    // be used, so that a statement is never counted twice.
    m_query->SetQueryRecCount(!IsPivot(Statement) && m_helper && m_helper->CanUseRecordCount(m_connection, Statement));
    m_openedStatement = Statement;
    RunScript(Statement);
    FillFieldNames();
    CountRecords();
    // Index 1 is the row the freshly opened query stands on; Next and GotoIndex advance from
    // there.
    SetRecordIndex(1);
}

void TUniDBReader::OpenFirst(int rows)
{
    // Only table sources get the limited form; a query source is opened in full through Open.
    if (SourceKind != "Table") {
        Open();
        return;
    }
    if (!m_connection || !m_helper)
        throw EConvertError("TUniDBReader.OpenFirst: no source connection");
    // The dialect's row limit is added to the statement, and this text is both the one run and the
    // one CountRecords counts.
    m_limitedStatement = m_helper->AddLimit(Statement, rows);
    LogDebug("TUniDBReader.OpenFirst");
    LogDebug(m_limitedStatement);
    NewQuery();
    m_query->SetUniDirectional(true);
    m_query->SetQueryRecCount(false);
    m_query->SetSQL(m_limitedStatement);
    m_openedStatement = m_limitedStatement;
    try {
        m_query->Open();
    } catch (const std::exception& e) {
        // A freshly prepared statement can fail once this way and succeed on the second run; any
        // other failure is the source's and must not read as an empty table.
        if (Trim(e.what()) != "Invalid expression")
            throw;
        m_query->Open();
    }
    FillFieldNames();
    CountRecords();
}

void TUniDBReader::FillFieldNames()
{
    // Names are filled once per open: Close clears them, and a query that is not active leaves the
    // list empty.
    if (!FieldNameList().empty() || !m_query->Active())
        return;
    for (int i = 0; i < m_query->FieldCount(); ++i)
        FieldNameList().push_back(m_query->FieldName(i));
}

void TUniDBReader::CountRecords()
{
    // The statement that was opened: OpenFirst counts the rows its limited form serves.
    const std::string& statement = m_openedStatement.empty() ? Statement : m_openedStatement;
    if (m_helper && m_helper->CanUseRecordCount(m_connection, statement) && m_query->Active()) {
        const long long count = m_query->RecordCount();
        // A negative count from the query means it is not known, and the count query below is used
        // instead.
        if (count >= 0) {
            SetRecordCountValue(count);
            return;
        }
    }
    // Example: "select * from t" becomes "select count(1) from (select * from t) a".
    const std::string countSql = "select count(1) from (" + statement + ") a";
    // The rows may be read inside a transaction: where a failing statement spoils the transaction,
    // a failing count must not, or the rows that follow could not be read any more.
    const bool savepoint = m_connection && m_helper && m_helper->StatementErrorAbortsTransaction() &&
                           m_connection->InTransaction();
    try {
        if (savepoint)
            m_connection->ExecSQL("SAVEPOINT corvantis_count");
        TUniQuery counter(m_connection);
        counter.SetParamCheck(false);
        counter.SetSQL(countSql);
        counter.Open();
        // An empty result counts as zero rows.
        SetRecordCountValue(counter.Eof() ? 0 : counter.Field(0).AsLargeInt());
        counter.Close();
        if (savepoint)
            m_connection->ExecSQL("RELEASE SAVEPOINT corvantis_count");
    } catch (const std::exception& e) {
        LogDebug("count query error: " + countSql + std::string(kCrLf) + e.what());
        // -1 marks the count as unknown; a failing count never stops the read itself.
        SetRecordCountValue(-1);
        if (savepoint) {
            try {
                m_connection->ExecSQL("ROLLBACK TO SAVEPOINT corvantis_count");
            } catch (const std::exception& rollback) {
                LogDebug(std::string("count query rollback error: ") + rollback.what());
            }
        }
    }
}

void TUniDBReader::Close()
{
    // Clears every trace of the last open, so the next open refills the names and counts its own
    // statement.
    FieldNameList().clear();
    m_openedStatement.clear();
    m_query->Close();
    SetRecordCountValue(0);
}

void TUniDBReader::GotoIndex(long long index)
{
    LogDebug("TUniDBReader.GotoIndex, param index: " + std::to_string(index) + ", self index: " +
             std::to_string(RecordIndex()) + ", RecNo: " + std::to_string(m_query ? m_query->RecNo() : 0));
    // Returning to row 1 from elsewhere first checks that the query can still serve rows. The
    // reader never moves back, so a target below the current index changes nothing.
    if (index == 1 && index != RecordIndex()) {
        if (!m_query)
            throw EConvertError("Query is nil");
        if (!m_query->Active())
            throw EConvertError("Query is not active");
        if (m_query->Eof())
            throw EConvertError("Query is end");
    }
    // Stops early at the end of data, leaving the index at the last row reached.
    while (RecordIndex() < index && HasNext())
        Next();
}

bool TUniDBReader::HasNext() { return m_query->Active() && !m_query->Eof(); }

void TUniDBReader::Next()
{
    // The index is raised before the query moves, so it still advances when the move reaches the
    // end of data.
    SetRecordIndex(RecordIndex() + 1);
    m_query->Next();
}

std::string TUniDBReader::FieldName(int index) const
{
    // The stored names are used when the query is closed or the index lies beyond its fields; an
    // index outside both gives the empty text.
    if (m_query->Active() && index >= 0 && index < m_query->FieldCount())
        return m_query->FieldName(index);
    const auto& names = FieldNameList();
    return (index >= 0 && index < static_cast<int>(names.size())) ? names[static_cast<std::size_t>(index)] : "";
}

std::string TUniDBReader::FieldValue(int index) const { return m_query->AsString(index); }

std::string_view TUniDBReader::FilteredView(int index, std::string& scratch) const
{
    return m_query->AsView(index, scratch);
}

bool TUniDBReader::FieldIsNull(int index) const { return m_query->IsNull(index); }

bool TUniDBReader::FieldIsBinary(int index) const
{
    // A closed query or an index out of range reports not binary; blob types and fixed bytes count
    // as binary.
    if (!m_query->Active() || index < 0 || index >= m_query->FieldCount())
        return false;
    const TFieldType type = m_query->FieldType(index);
    return IsBlobFieldType(type) || type == TFieldType::ftBytes;
}

bool TUniDBReader::OpenedUniDirectional() const { return m_query->UniDirectional(); }
bool TUniDBReader::OpenedWithRecordCount() const { return m_query->QueryRecCount(); }

CORVANTIS_REGISTER_CLASS(UUniDBReader, TUniDBReader);

namespace {
// The convert object factory creates readers bound to their connection with the rows per fetch.
const TClassCreatorRegistration kReaderCreator(
    "UUniDBReader.TUniDBReader", TDBReaderCreator([](TUniConnection& connection, int rowsPerFetch) {
        // Each reader is bound to its connection here, so its helper exists before the first open.
        auto reader = std::make_unique<TUniDBReader>();
        reader->SetConnection(&connection);
        reader->SetFetchRows(rowsPerFetch);
        return std::unique_ptr<TObject>(std::move(reader));
    }));
}  // namespace

}  // namespace corvantis
