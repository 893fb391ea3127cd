// The SQL statement builder: insert, update, upsert, truncate and delete texts of one destination
// table, the per-column value expressions and the literal form of single values.
#pragma once

#include "db/UFieldTypes.h"
#include "engine/UColumnValueRules.h"
#include "engine/UDateTime.h"
#include "engine/UNumberFormatParser.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvantis {

class TDBHelper;
class TTableStruct;
class TUniConnection;

// A statement split once into fixed text and column slots. A slot stands for a column's whole
// value expression; filling a slot never searches the text, so a value can never be taken for a
// placeholder and one parameter name can never be mistaken for the start of another.
class TSqlTemplate {
public:
    struct TPart {
        std::string text;   // fixed text, used when column < 0
        int column = -1;
    };

    // Splits a text in which every slot is written marker + column number + marker.
    static TSqlTemplate Parse(const std::string& text, char marker);

    const std::vector<TPart>& Parts() const { return m_parts; }
    bool Empty() const { return m_parts.empty(); }
    // Appends the statement with slot i replaced by slotTexts[i].
    void AppendTo(std::string& out, const std::vector<std::string>& slotTexts) const;
    std::string Render(const std::vector<std::string>& slotTexts) const;

private:
    std::vector<TPart> m_parts;
};

// One statement being filled value by value: the template and the current text of every slot.
// The slot buffers keep their capacity from row to row.
class TSqlStatementFill {
public:
    TSqlStatementFill() = default;
    explicit TSqlStatementFill(TSqlTemplate statementTemplate, int columnCount);

    const TSqlTemplate& Template() const { return m_template; }
    std::string& Slot(int column) { return m_slots[static_cast<std::size_t>(column)]; }
    const std::vector<std::string>& Slots() const { return m_slots; }
    // Every slot back to "null" (a row that never set a column inserts NULL there).
    void Reset();
    void AppendTo(std::string& out) const { m_template.AppendTo(out, m_slots); }
    std::string Text() const { return m_template.Render(m_slots); }

private:
    TSqlTemplate m_template;
    std::vector<std::string> m_slots;
};

class TSqlCreator {
public:
    enum class TColumnKind { Other, Date, Boolean, Numeric, Binary, Bit };

    TSqlCreator();
    ~TSqlCreator();
    TSqlCreator(const TSqlCreator&) = delete;
    TSqlCreator& operator=(const TSqlCreator&) = delete;

    // Keeps the structure (not owned) and obtains the dialect helper for its database type.
    void SetTableStruct(TTableStruct* tableStruct);
    TTableStruct* TableStruct() const { return m_struct; }
    const TDBHelper& Helper() const;
    // The destination connection (not owned) whose client library escapes literal strings;
    // without one the dialect's own escaping rule applies (SQL files).
    void SetConnection(const TUniConnection* connection) { m_connection = connection; }
    // Numeric columns named from outside (file targets); used when the structure knows no types.
    void SetPresetNumericColumns(std::vector<std::string> names) { m_presetNumericColumns = std::move(names); }

    void PrepareStatement();
    std::string BuildModeStatement();
    std::string BuildInsert() const;
    std::string BuildInsertWithParams();
    std::string BuildUpdate() const;
    std::string BuildUpsert() const;
    std::string BuildTruncate() const;
    std::string BuildDelete() const;
    std::string FullTableName() const;

    // The same statements split into text and column slots (after PrepareStatement).
    TSqlTemplate ModeTemplate() const;
    TSqlTemplate InsertTemplate() const;
    TSqlTemplate UpdateTemplate() const;
    TSqlTemplate UpsertTemplate() const;
    // The insert statement in two pieces for multi-row inserts: the text up to and including
    // "values", and one row's value list " (" + V1 + "," + ... + Vn + ") ".
    std::string InsertHead() const;
    TSqlTemplate InsertRowTemplate() const;
    // Import mode "update" or "upsert" (any letter case).
    bool IsKeyedMode() const;
    // Raises when an update or upsert has no key field among the destination columns: such a
    // statement would have no row condition and touch every row.
    void CheckKeyField() const;
    // An update whose only column is the key has nothing to set.
    bool HasNothingToUpdate() const;

    // Fills column i's slot with the literal form of the value (the whole value expression, or
    // "null"). isNull marks a database NULL. Raises EConvertError for a value that cannot be
    // written as a literal of the column's kind.
    void FillValue(TSqlStatementFill& statement, int column, std::string_view value, bool isNull = false);
    // Appends the literal form to out.
    void AppendLiteral(std::string& out, int column, std::string_view value, bool isNull = false);
    std::string Literal(int column, std::string_view value, bool isNull = false);

    std::string ParseNumber(int column, const std::string& value, std::string_view target);
    std::string FormatDate(const std::string& columnName, const std::string& value) const;
    std::string FormatDate(int column, const std::string& value) const;
    TDateTime ParseDate(int column, const std::string& value);
    // The value as ISO text for the column's type (date, time or date-time), for bound parameters
    // and bulk loads that reach the server without its string-to-date function. False for a null
    // date. Raises for values no destination can hold or that do not parse.
    bool IsoDateText(int column, std::string_view value, std::string& out);
    // The same, with `out` a view of the value itself where it is already ISO text (else of
    // `scratch`).
    bool IsoDateView(int column, std::string_view value, std::string& scratch, std::string_view& out);
    // True once the column's numbers were found to be plain ("1234.5"): ParseNumber then returns
    // any text IsSqlNumber accepts unchanged.
    bool IsPlainNumberColumn(int column) const;
    // Null dates: empty text and the zero-date markers; for text sources also the null words.
    bool IsNullDate(std::string_view value) const;
    // True when the column has a NULLIF text and the value equals it (letter case ignored). Values
    // of a database source are not compared with the default NULLIF text "NULL".
    bool IsFieldNullValue(const std::string& columnName, std::string_view value) const;
    bool IsFieldNullValue(int column, std::string_view value) const;
    // The value stands for NULL: the column's NULLIF text, or, for text sources, "null"/"(null)".
    // A database source sends NULL by its flag, so its texts are never taken for NULL.
    bool IsNullMarker(int column, std::string_view value) const;
    // A trimmed number text that means NULL: empty, and for text sources "-", "--", "N/A".
    bool IsBlankNumber(std::string_view trimmed) const;
    // The values come from a database source (the structure names its type).
    bool IsDatabaseSource() const { return m_databaseSource; }
    // Column i is fed by a typed date or time column of a database source: its values are ISO
    // text and go to the server as they are, never through a layout.
    bool IsTypedDateColumn(int column) const { return m_typedDates[static_cast<std::size_t>(column)]; }
    // Raises for a normal number the column would round or refuse (more digits than it keeps).
    void CheckNumberFits(int column, std::string_view number) const;
    bool HasLobFields() const { return !m_lobColumns.empty(); }
    bool HasBinaryLob() const { return m_hasBinaryLob; }
    TFieldType FieldType(int column) const;
    const std::string& ParameterName(int column) const { return m_paramNames[static_cast<std::size_t>(column)]; }
    const std::string& ValueExpression(int column) const { return m_valueExpressions[static_cast<std::size_t>(column)]; }
    TColumnKind ColumnKind(int column) const { return m_kinds[static_cast<std::size_t>(column)]; }
    const std::vector<std::string>& ColumnNames() const;
    int ColumnCount() const { return static_cast<int>(m_kinds.size()); }
    const std::vector<std::string>& DateColumns() const { return m_dateColumns; }
    const std::vector<std::string>& NumericColumns() const { return m_numericColumns; }
    const std::vector<std::string>& LobColumns() const { return m_lobColumns; }
    bool IsPostgresDestination() const { return m_isPostgres; }
    bool IsMysqlDestination() const { return m_isMysql; }
    // The key field as the destination column spells it; empty when no column matches.
    std::string KeyColumn() const;

    // Raises for date texts the destination cannot hold (MySQL: infinity, BC dates, years
    // above 9999).
    void CheckRepresentableDate(std::string_view value) const;

private:
    struct TColumnExpr {
        std::string prefix;   // value expression text before the parameter
        std::string suffix;   // and after it
        bool plainIsoDate = false;
    };

    void BuildParamNames();
    void ClassifyColumns();
    void BuildValueExpressions();
    std::string DateExpression(int column) const;
    std::string DatabaseDateFormat(int column) const;
    std::string ColumnDBType(int column) const;
    std::string ColumnDateFormat(int column) const;

    std::string InsertWith(const std::vector<std::string>& expressions) const;
    std::string UpdateWith(const std::vector<std::string>& expressions) const;
    std::string UpsertWith(const std::vector<std::string>& expressions) const;
    std::string RowValuesWith(const std::vector<std::string>& expressions) const;
    // Slot expressions and the marker character that no name of the table contains.
    char SlotMarker() const;
    std::vector<std::string> SlotExpressions(char marker) const;
    TSqlTemplate TemplateOf(std::string (TSqlCreator::*build)(const std::vector<std::string>&) const) const;

    void AppendDateLiteral(std::string& out, int column, std::string_view value);
    void AppendBooleanLiteral(std::string& out, int column, std::string_view value);
    void AppendNumericLiteral(std::string& out, int column, std::string_view value);
    void AppendTextLiteral(std::string& out, std::string_view value);
    void AppendBinaryLiteral(std::string& out, std::string_view value) const;
    void AppendBitLiteral(std::string& out, int column, std::string_view value);
    void AppendTypedDateLiteral(std::string& out, int column, std::string_view value);
    void AppendEscaped(std::string& out, std::string_view value) const;
    [[noreturn]] void ThrowValueError(int column, const std::string& message) const;

    bool m_hasBinaryLob = false;
    std::vector<std::string> m_paramNames;
    std::vector<std::string> m_dateColumns;
    std::vector<std::string> m_numericColumns;
    std::vector<std::string> m_lobColumns;
    std::vector<std::string> m_valueExpressions;
    std::unique_ptr<TNumberFormatParser> m_numberParser;
    std::vector<TNumberFormat> m_numberFormats;
    std::vector<std::string> m_presetNumericColumns;
    TTableStruct* m_struct = nullptr;   // non-owning
    std::unique_ptr<TDBHelper> m_helper;

    const TUniConnection* m_connection = nullptr;   // non-owning
    std::vector<TColumnKind> m_kinds;
    std::vector<TColumnExpr> m_exprs;
    std::vector<std::string> m_detectedDateFormats;   // per column, for ParseDate
    std::vector<bool> m_typedDates;                    // per column, see IsTypedDateColumn
    std::vector<std::optional<TNumberLimits>> m_numberLimits;   // per column, from its type text
    bool m_databaseSource = false;
    bool m_isPostgres = false;
    bool m_isMysql = false;
    std::string m_scratch;
};

// The normal form of a number for SQL text: optional sign, digits with one optional ".", and an
// optional exponent.
bool IsSqlNumber(std::string_view text);
// yyyy-mm-dd, optionally followed by hh:nn:ss and up to six fraction digits; or hh:nn:ss[.f].
bool IsIsoDateShape(std::string_view text);

}  // namespace corvantis
