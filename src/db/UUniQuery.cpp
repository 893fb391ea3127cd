/*
 * Implements the parameter setters, the ":name" marker parser, field accessors and the
 * provider-neutral front of TUniQuery. Parameters keep a kind plus a text form of their value. The
 * SQL and the parameter list are kept in step by RebuildParams whenever the SQL, connection or
 * ParamCheck changes. Open, Execute, Next and Close each close or check first, then hand the
 * shared TImpl to the PostgreSQL or MySQL half. Fields read by index through the query, and AsView
 * turns each column's server text into the handed-out text according to the form chosen when the
 * columns were described.
 */
#include "db/UUniQuery.h"

#include "base/UStrUtils.h"
#include "db/UUniConnectionImpl.h"
#include "db/UUniQueryImpl.h"
#include "db/UUniSqlLexer.h"
#include "db/UUniValueText.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace corvantis {

// --- parameters ---

void TUniParam::SetNull()
{
    m_kind = TKind::Null;
    m_value.clear();
}

void TUniParam::SetAsString(std::string value)
{
    m_kind = TKind::String;
    m_value = std::move(value);
}

void TUniParam::SetAsLargeInt(std::int64_t value)
{
    m_kind = TKind::LargeInt;
    m_value = std::to_string(value);
}

void TUniParam::SetAsFloat(double value)
{
    m_kind = TKind::Float;
    // NaN and the infinities get these fixed words rather than whatever %g would print for them.
    if (std::isnan(value)) {
        m_value = "NaN";
    } else if (std::isinf(value)) {
        m_value = value > 0 ? "Infinity" : "-Infinity";
    } else {
        char buffer[32];
        // Seventeen significant digits are enough to round-trip any double, e.g. 0.1 is sent as
        // "0.10000000000000001"; the longest output fits the 32-byte buffer.
        std::snprintf(buffer, sizeof buffer, "%.17g", value);
        m_value = buffer;
    }
}

void TUniParam::SetAsBytes(std::string bytes)
{
    m_kind = TKind::Bytes;
    m_value = std::move(bytes);
}

TParsedSql ParseParamMarkers(std::string_view sql, TProviderKind dialect)
{
    TParsedSql parsed;
    std::string current;
    std::size_t i = 0;
    while (i < sql.size()) {
        // A token the lexer recognises at i is copied whole, so a colon inside it never becomes a
        // marker.
        const auto token = ScanSqlToken(sql, i, dialect);
        if (token.kind != TSqlTokenKind::None) {
            current.append(sql.substr(i, token.end - i));
            i = token.end;
            continue;
        }
        const char c = sql[i];
        // A marker is ':' followed by a letter or '_' and not preceded by ':'. In "x::text" the
        // first colon is followed by ':' and the second is preceded by one, so neither counts;
        // ":=" fails because '=' is not a letter.
        const bool marker = c == ':' && i + 1 < sql.size() &&
                            (std::isalpha(static_cast<unsigned char>(sql[i + 1])) || sql[i + 1] == '_') &&
                            (i == 0 || sql[i - 1] != ':');
        if (!marker) {
            current += c;
            ++i;
            continue;
        }
        // The name runs over letters, digits and '_', so "id = :id1)" yields the name "id1" and
        // leaves ")" as text.
        std::size_t end = i + 1;
        while (end < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[end])) || sql[end] == '_'))
            ++end;
        // The text before each marker is pushed even when empty, so texts and names alternate
        // starting with a text.
        parsed.texts.push_back(std::move(current));
        current.clear();
        parsed.names.emplace_back(sql.substr(i + 1, end - i - 1));
        i = end;
    }
    // The final push keeps texts.size() == names.size() + 1, giving one text for SQL without
    // markers and an empty last text for SQL ending in a marker.
    parsed.texts.push_back(std::move(current));
    return parsed;
}

// --- fields ---

const std::string& TUniField::FieldName() const { return m_query->FieldName(m_index); }
// Each accessor delegates to the query by index, so an index out of range raises through
// ColumnInfo.
TFieldType TUniField::DataType() const { return m_query->FieldType(m_index); }
int TUniField::Size() const { return m_query->ColumnInfo(m_index).size; }
int TUniField::Precision() const { return m_query->ColumnInfo(m_index).precision; }
int TUniField::Scale() const { return m_query->ColumnInfo(m_index).scale; }
bool TUniField::IsNull() const { return m_query->IsNull(m_index); }
std::string TUniField::AsString() const { return m_query->AsString(m_index); }

std::int64_t TUniField::AsLargeInt() const
{
    long long value = 0;
    // The conversion goes through the text form, so any column whose text is a decimal integer
    // reads as a number.
    const std::string text = AsString();
    if (!TryParseInt(text, value))
        throw EConvertError("'" + text + "' is not a valid integer value");
    return value;
}

int TUniField::AsInteger() const { return static_cast<int>(AsLargeInt()); }

bool TUniField::AsBoolean() const
{
    // The text is trimmed and lower-cased first, so " Yes " becomes "yes" and reads true; empty
    // text, including a NULL, reads false.
    const std::string text = LowerCase(Trim(AsString()));
    if (text == "true" || text == "t" || text == "1" || text == "-1" || text == "yes")
        return true;
    if (text == "false" || text == "f" || text == "0" || text == "no" || text.empty())
        return false;
    // The message quotes the untrimmed text as the server gave it.
    throw EConvertError("'" + AsString() + "' is not a valid boolean value");
}

// --- query ---

void TUniQuery::TImpl::Reset()
{
    // Returns the state to "closed": eof true and recordCount -1, so Eof and RecordCount report no
    // rows. The prepared MySQL statement and its SQL and generation are not touched, so it
    // outlives Close and MyExecute can reuse it.
    columns.clear();
    forms.clear();
    active = false;
    eof = true;
    recNo = 0;
    recordCount = -1;
    pgResult.reset();
    pgRow = 0;
    cursorName.clear();
    cursorOpen = false;
    cursorDone = false;
    fetchSent = false;
    ownTransaction = false;
    myResult.reset();
    myRow = nullptr;
    myLengths = nullptr;
    myStreaming = false;
    myPrivate.reset();
}

// The impl is always allocated here; only a moved-from query has a null m_impl, which Close,
// Active, Eof and the other readers check.
TUniQuery::TUniQuery(TUniConnection* connection) : m_connection(connection), m_impl(std::make_unique<TImpl>()) {}

TUniQuery::~TUniQuery() { Close(); }

// The moved-from query keeps a null m_impl, so its destructor's Close returns at once.
TUniQuery::TUniQuery(TUniQuery&&) noexcept = default;

TUniQuery& TUniQuery::operator=(TUniQuery&& other) noexcept
{
    if (this != &other) {
        // This query's own cursor or result is released while its impl still owns it, before the
        // other query's state replaces it.
        Close();
        m_connection = other.m_connection;
        m_sql = std::move(other.m_sql);
        m_uniDirectional = other.m_uniDirectional;
        m_fetchRows = other.m_fetchRows;
        m_queryRecCount = other.m_queryRecCount;
        m_readOnly = other.m_readOnly;
        m_paramCheck = other.m_paramCheck;
        m_params = std::move(other.m_params);
        m_rowsAffected = other.m_rowsAffected;
        m_impl = std::move(other.m_impl);
    }
    return *this;
}

void TUniQuery::SetConnection(TUniConnection* connection)
{
    if (connection == m_connection)
        return;
    Close();
    // The statement was prepared on the old connection, so it is dropped and MyExecute prepares
    // anew on the new one.
    m_impl->myStmt.reset();
    m_connection = connection;
    // Markers are parsed by the provider's dialect, so the list is rebuilt for the new connection.
    RebuildParams();
}

void TUniQuery::SetSQL(std::string sql)
{
    Close();
    m_sql = std::move(sql);
    RebuildParams();
}

void TUniQuery::SetParamCheck(bool value)
{
    m_paramCheck = value;
    RebuildParams();
}

void TUniQuery::RebuildParams()
{
    std::vector<TUniParam> params;
    if (m_paramCheck) {
        // Without a connection the SQL is parsed by PostgreSQL rules; SetConnection parses it
        // again later.
        const auto dialect = m_connection ? m_connection->Provider() : TProviderKind::PostgreSQL;
        for (const auto& name : ParseParamMarkers(m_sql, dialect).names) {
            // Names are compared case-insensitively, so "a = :x or b = :X" yields a single
            // parameter, spelled as it first occurs.
            bool seen = false;
            for (const auto& p : params)
                seen = seen || EqualsIgnoreCase(p.Name(), name);
            if (seen)
                continue;
            TUniParam param(name);
            // A parameter that existed before is copied whole, with its value and its old spelling
            // of the name.
            for (const auto& old : m_params)
                if (EqualsIgnoreCase(old.Name(), name))
                    param = old;
            params.push_back(std::move(param));
        }
    }
    // Parameters whose names no longer occur in the SQL are dropped here; with ParamCheck off the
    // list ends up empty.
    m_params = std::move(params);
}

TUniParam* TUniQuery::FindParam(std::string_view name)
{
    for (auto& param : m_params)
        if (EqualsIgnoreCase(param.Name(), name))
            return &param;
    return nullptr;
}

TUniParam& TUniQuery::ParamByName(std::string_view name)
{
    if (auto* param = FindParam(name))
        return *param;
    throw EDatabaseError("Parameter '" + std::string(name) + "' not found");
}

void TUniQuery::RequireConnection() const
{
    if (m_connection == nullptr)
        throw EDatabaseError("Query has no connection");
    if (!m_connection->Connected())
        throw EDatabaseError("Connection is not open");
}

void TUniQuery::Open()
{
    Close();
    RequireConnection();
    // Open is not an Execute, so any earlier affected-row count is cleared.
    m_rowsAffected = -1;
    try {
        if (m_connection->IsPostgreSQL())
            PgOpen(*this, *m_impl);
        else
            MyOpen(*this, *m_impl);
    } catch (...) {
        // Partial state such as a cursor, a self-started transaction or a private connection is
        // released before the error propagates.
        Close();
        throw;
    }
}

std::int64_t TUniQuery::Execute()
{
    Close();
    RequireConnection();
    m_rowsAffected = m_connection->IsPostgreSQL() ? PgExecute(*this, *m_impl) : MyExecute(*this, *m_impl);
    return m_rowsAffected;
}

void TUniQuery::Close() noexcept
{
    if (!m_impl)
        return;
    // PgClose runs only while a cursor is open; MyClose always runs and only resets its pointers
    // when no MySQL result is held.
    if (m_impl->cursorOpen)
        PgClose(*this, *m_impl);
    MyClose(*m_impl);
    m_impl->Reset();
}

bool TUniQuery::Active() const { return m_impl && m_impl->active; }
bool TUniQuery::Eof() const { return !m_impl || m_impl->eof; }
std::int64_t TUniQuery::RecNo() const { return m_impl ? m_impl->recNo : 0; }
// A closed query reports -1 even though its impl holds a count.
std::int64_t TUniQuery::RecordCount() const { return m_impl && m_impl->active ? m_impl->recordCount : -1; }

void TUniQuery::Next()
{
    if (!Active() || m_impl->eof)
        return;
    // The provider is chosen by whether a PostgreSQL block is held, so navigation follows what
    // Open actually produced.
    if (m_impl->pgResult)
        PgNext(*this, *m_impl);
    else
        MyNext(*this, *m_impl);
}

int TUniQuery::FieldCount() const { return m_impl ? static_cast<int>(m_impl->columns.size()) : 0; }

const TUniColumnInfo& TUniQuery::ColumnInfo(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError("Field index out of range: " + std::to_string(index));
    return m_impl->columns[static_cast<std::size_t>(index)];
}

int TUniQuery::FieldIndex(std::string_view name) const
{
    for (int i = 0; i < FieldCount(); ++i)
        if (EqualsIgnoreCase(m_impl->columns[static_cast<std::size_t>(i)].name, name))
            return i;
    return -1;
}

TUniField TUniQuery::Field(int index) const
{
    // Called only for its range check.
    ColumnInfo(index);
    return TUniField(*this, index);
}

TUniField TUniQuery::FieldByName(std::string_view name) const
{
    const int index = FieldIndex(name);
    if (index < 0)
        throw EDatabaseError("Field '" + std::string(name) + "' not found");
    return TUniField(*this, index);
}

bool TUniQuery::IsNull(int index) const
{
    ColumnInfo(index);
    // With no current row every field reads as NULL, so AsString then returns empty text.
    if (m_impl->eof)
        return true;
    if (m_impl->pgResult)
        return PQgetisnull(m_impl->pgResult.get(), m_impl->pgRow, index) != 0;
    return m_impl->myRow == nullptr || m_impl->myRow[index] == nullptr;
}

std::string TUniQuery::AsString(int index) const
{
    std::string scratch;
    const std::string_view view = AsView(index, scratch);
    // When AsView wrote into scratch, scratch itself is returned; otherwise the view into the row
    // is copied.
    if (view.data() == scratch.data())
        return scratch;
    return std::string(view);
}

std::string_view TUniQuery::AsView(int index, std::string& scratch) const
{
    // For NULL the view points at the emptied scratch, so AsString takes the no-copy path.
    if (IsNull(index)) {
        scratch.clear();
        return scratch;
    }
    std::string_view raw;
    // The length comes from PQgetlength (and mysql_fetch_lengths below), so binary values with
    // zero bytes keep their full size.
    if (m_impl->pgResult)
        raw = std::string_view(PQgetvalue(m_impl->pgResult.get(), m_impl->pgRow, index),
                               static_cast<std::size_t>(PQgetlength(m_impl->pgResult.get(), m_impl->pgRow, index)));
    else
        raw = std::string_view(m_impl->myRow[index], m_impl->myLengths[index]);
    // Most forms write converted text into scratch; Timestamp lets TimestampView pick raw or
    // scratch, and CheckUtf8 returns raw text that is valid UTF-8, otherwise it reads the bytes as
    // Windows-1252.
    switch (m_impl->forms[static_cast<std::size_t>(index)]) {
    case TValueForm::PgBool: scratch = PgBoolText(raw); return scratch;
    case TValueForm::PgBytea: scratch = PgByteaBytes(raw); return scratch;
    case TValueForm::Timestamp: return TimestampView(raw, scratch);
    case TValueForm::TimestampTz: scratch = TimestampText(raw, true); return scratch;
    case TValueForm::Time: scratch = TimeText(raw); return scratch;
    case TValueForm::MyBit: scratch = BitBytesToDecimal(raw); return scratch;
    case TValueForm::CheckUtf8:
        if (IsValidUtf8(raw))
            return raw;
        scratch = Windows1252ToUtf8(raw);
        return scratch;
    case TValueForm::AsSent: break;
    }
    return raw;
}

}  // namespace corvantis
