// The data-access query: one statement on a connection, its parameters and its result rows as text.
#pragma once

#include "db/UFieldTypes.h"
#include "db/UUniConnection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvantis {

class TUniCanceller;
class TUniQuery;

// One parameter of a statement, written ":name" in the SQL text (outside quotes and comments;
// PostgreSQL "::type" casts and ":=" are not parameters). A name may occur several times.
class TUniParam {
public:
    enum class TKind { Null, String, LargeInt, Float, Bytes };

    explicit TUniParam(std::string name) : m_name(std::move(name)) {}
    const std::string& Name() const { return m_name; }
    TKind Kind() const { return m_kind; }
    bool IsNull() const { return m_kind == TKind::Null; }
    // The value as sent: text, decimal digits of a 64-bit integer, a float in round-trip form,
    // or raw bytes.
    const std::string& Value() const { return m_value; }

    void Clear() { SetNull(); }
    void SetNull();
    // Text, sent as is (numbers in text form keep every digit: F8-safe for BCD values).
    void SetAsString(std::string value);
    void SetAsLargeInt(std::int64_t value);
    void SetAsFloat(double value);
    // Raw bytes for bytea / binary columns.
    void SetAsBytes(std::string bytes);

private:
    std::string m_name;
    TKind m_kind = TKind::Null;
    std::string m_value;
};

// A result column. Valid while its query stays open; values refer to the current row.
class TUniField {
public:
    TUniField(const TUniQuery& query, int index) : m_query(&query), m_index(index) {}
    int Index() const { return m_index; }
    const std::string& FieldName() const;
    TFieldType DataType() const;
    // Characters for string types (varchar(n) -> n), bytes for binary types, 0 when unbounded.
    int Size() const;
    int Precision() const;
    int Scale() const;
    // True for a database NULL (AsString is then empty, as for an empty text).
    bool IsNull() const;
    std::string AsString() const;
    // AsString read as a number / boolean; EConvertError for text that is none.
    std::int64_t AsLargeInt() const;
    int AsInteger() const;
    bool AsBoolean() const;

private:
    const TUniQuery* m_query;  // non-owning
    int m_index;
};

// The server's own description of a result column, for type maps and editable grids.
struct TUniColumnInfo {
    std::string name;
    TFieldType type = TFieldType::ftUnknown;
    int size = 0;
    int precision = 0;
    int scale = 0;
    // PostgreSQL: PQftype (domains resolved to their base type), PQfmod, PQftable.
    unsigned pgTypeOid = 0;
    int pgTypeMod = -1;
    unsigned pgTableOid = 0;
    // MySQL: MYSQL_FIELD type, flags, charsetnr, decimals, length, org_table.
    int myType = -1;
    unsigned myFlags = 0;
    unsigned myCharset = 0;
    unsigned myDecimals = 0;
    unsigned long myLength = 0;
    std::string orgTable;
};

// A statement on a connection (the connection is not owned and must outlive the query).
//
// Open runs a row-returning statement and positions on the first row; Execute runs any other
// statement and records the affected rows. Values read as text (binary-safe std::string):
//   booleans "True"/"False"; date "yyyy-mm-dd"; time "hh:nn:ss[.ffffff]"; timestamp
//   "yyyy-mm-dd hh:nn:ss[.ffffff]" (the fraction padded to exactly six digits, so 7 ms reads
//   ".007000"; timestamptz converted to UTC); numerics in the server's plain text; PostgreSQL
//   bytea and MySQL binary columns as their raw bytes; MySQL BIT as a decimal number; everything
//   else as the server sends it. A NULL reads as empty text with IsNull true.
//   Values the server sends outside those layouts ("infinity", BC dates, "0000-00-00") are passed
//   unchanged for the caller to reject.
//
// Reading modes:
//   UniDirectional false (default): the whole result is fetched at Open (PQexec /
//   mysql_store_result); RecordCount is known; the connection is free again after Open.
//   UniDirectional true: forward-only streaming with memory bounded by FetchRows, for tables of
//   any size.
//     PostgreSQL: statements that start with SELECT, WITH, VALUES or TABLE are read through
//     "DECLARE <name> NO SCROLL CURSOR FOR <stmt>" and "FETCH <FetchRows>" inside a transaction.
//     When the connection has none, the query starts "BEGIN ISOLATION LEVEL REPEATABLE READ"
//     (READ ONLY when ReadOnly is set) and commits it at Close, so the count of QueryRecCount and
//     the rows read come from one snapshot. Other statements are read whole.
//     MySQL: mysql_use_result on a private connection that the query opens with the settings and
//     session options of its connection, so the shared connection stays usable for writes while
//     the rows stream; it does not see uncommitted changes of the shared connection.
//   QueryRecCount true (streaming only): Open first runs "select count(*) from (<stmt>) a" in
//   the same transaction and RecordCount answers it; otherwise a streaming RecordCount is -1.
//
// Parameters: PostgreSQL sends them with PQexecParams ($1..$n, text format; bytes in binary
// format). MySQL sends Execute parameters through a prepared statement, and Open parameters as
// literals escaped by the client library (text-protocol results keep one value path).
class TUniQuery {
public:
    explicit TUniQuery(TUniConnection* connection = nullptr);
    ~TUniQuery();
    TUniQuery(const TUniQuery&) = delete;
    TUniQuery& operator=(const TUniQuery&) = delete;
    TUniQuery(TUniQuery&&) noexcept;
    TUniQuery& operator=(TUniQuery&&) noexcept;

    TUniConnection* Connection() const { return m_connection; }
    // Closes an open result first.
    void SetConnection(TUniConnection* connection);

    const std::string& SQL() const { return m_sql; }
    // Closes an open result and rebuilds the parameter list from the ":name" markers; values of
    // parameters whose names stay are kept.
    void SetSQL(std::string sql);

    bool UniDirectional() const { return m_uniDirectional; }
    void SetUniDirectional(bool value) { m_uniDirectional = value; }
    // Rows per round trip while streaming; values below 1 become the default.
    static constexpr int kDefaultFetchRows = 50;
    int FetchRows() const { return m_fetchRows; }
    void SetFetchRows(int rows) { m_fetchRows = rows > 0 ? rows : kDefaultFetchRows; }
    bool QueryRecCount() const { return m_queryRecCount; }
    void SetQueryRecCount(bool value) { m_queryRecCount = value; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value) { m_readOnly = value; }
    // Whether ":name" markers are parameters (true, the default). Switch it off for free SQL text
    // that must reach the server unchanged; SetSQL then keeps no parameters.
    bool ParamCheck() const { return m_paramCheck; }
    void SetParamCheck(bool value);

    // Told of the private connection a streaming MySQL query opens, so that a Stop reaches the
    // statement there too (not owned; null: nobody cancels).
    TUniCanceller* Canceller() const { return m_canceller; }
    void SetCanceller(TUniCanceller* canceller) { m_canceller = canceller; }

    std::vector<TUniParam>& Params() { return m_params; }
    int ParamCount() const { return static_cast<int>(m_params.size()); }
    // EDatabaseError "Parameter 'x' not found" for an unknown name (compared case-insensitively).
    TUniParam& ParamByName(std::string_view name);
    TUniParam* FindParam(std::string_view name);

    // Runs the statement and keeps its rows; a statement that returns none gives an empty result.
    // Server errors raise EUniError; the query is then closed.
    void Open();
    // Runs the statement, discards any rows, and answers the affected rows.
    std::int64_t Execute();
    // Ends reading (closes the cursor and commits the transaction the query started itself).
    void Close() noexcept;
    bool Active() const;

    // Forward-only navigation. Eof is true when the current position holds no row.
    bool Eof() const;
    void Next();
    // 1-based number of the current row; 0 before Open.
    std::int64_t RecNo() const;
    // Rows of the result when known (read whole, or counted by QueryRecCount), else -1.
    std::int64_t RecordCount() const;
    // Rows affected by the last Execute (or -1 when the statement reports none).
    std::int64_t RowsAffected() const { return m_rowsAffected; }

    int FieldCount() const;
    const TUniColumnInfo& ColumnInfo(int index) const;
    const std::string& FieldName(int index) const { return ColumnInfo(index).name; }
    TFieldType FieldType(int index) const { return ColumnInfo(index).type; }
    // -1 when no column has that name (compared case-insensitively, first match wins).
    int FieldIndex(std::string_view name) const;
    TUniField Field(int index) const;
    // EDatabaseError "Field 'x' not found" for an unknown name.
    TUniField FieldByName(std::string_view name) const;

    bool IsNull(int index) const;
    std::string AsString(int index) const;
    // The same text without a copy where the server's text is already the text handed out: a view
    // of the current row (valid until Next or Close), else of `scratch`, which receives it.
    std::string_view AsView(int index, std::string& scratch) const;

    struct TImpl;

    TImpl& Impl() const { return *m_impl; }

private:
    void RequireConnection() const;
    void RebuildParams();

    TUniConnection* m_connection = nullptr;  // non-owning
    std::string m_sql;
    bool m_uniDirectional = false;
    int m_fetchRows = kDefaultFetchRows;
    bool m_queryRecCount = false;
    bool m_readOnly = false;
    bool m_paramCheck = true;
    TUniCanceller* m_canceller = nullptr;  // non-owning
    std::vector<TUniParam> m_params;
    std::int64_t m_rowsAffected = -1;
    std::unique_ptr<TImpl> m_impl;
};

}  // namespace corvantis
