/*
 * Builds the SQL text a writer sends to the destination and turns source text values into SQL
 * literals, column by column. SetTableStruct chooses the dialect helper. PrepareStatement then
 * derives parameter names, column kinds and one value expression per column, which the Build
 * methods join into insert, update, upsert, truncate and delete texts. The Template methods render
 * the same statements with control-character slot marks and parse them into TSqlTemplate parts. A
 * TSqlStatementFill holds one literal per column, filled by FillValue through AppendLiteral.
 * Number formats and date formats are detected from a column's first value and cached until the
 * next PrepareStatement.
 */
#include "engine/USqlCreator.h"

#include "base/UErrors.h"
#include "base/ULog.h"
#include "base/URttiUtil.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "dialect/UDBHelper.h"
#include "engine/UDateFormatParser.h"
#include "engine/UTableStruct.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace corvantis {

namespace {

// A parameter name that repeats keeps at most this many leading characters, and a counter suffix
// is added after them.
constexpr std::size_t kDuplicateKeep = 26;
// A database date format that contains this word is used as the whole value expression, with the
// word replaced by the parameter.
constexpr std::string_view kParamNameMark = "ParamName";

// Trims every byte up to and including the space, control characters as well, from both ends. No
// copy is made.
std::string_view TrimView(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Characters after which escaping can change a text; texts without them are their own escape.
bool NeedsEscaping(std::string_view text)
{
    for (char c : text) {
        switch (c) {
        case '\0': case '\n': case '\r': case '\\': case '\'': case '"': case '\x1a':
            return true;
        default:
            break;
        }
    }
    return false;
}

bool IsPlainIsoShape(std::string_view text) { return IsIsoDateShape(text); }

// Whether text starts with the pattern, where '9' stands for a digit.
bool MatchesShape(std::string_view text, std::string_view pattern)
{
    if (text.size() < pattern.size())
        return false;
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] == '9' ? !IsDigit(text[i]) : text[i] != pattern[i])
            return false;
    return true;
}

// The tail is either empty or a dot followed by 1 to 6 digits. Example: ".123456" (size 7) passes
// and ".1234567" (size 8) fails.
bool IsFractionTail(std::string_view text)
{
    if (text.empty())
        return true;
    if (text.size() < 2 || text.size() > 7 || text[0] != '.')
        return false;
    return std::all_of(text.begin() + 1, text.end(), IsDigit);
}

// Exact, case-sensitive match against the % style and YYYY style formats listed here. A date
// column with one of them sends an ISO-shaped value unchanged (see AppendDateLiteral).
bool IsIsoDatabaseFormat(const std::string& format)
{
    static constexpr std::string_view kFormats[] = {
        "%Y-%m-%d", "%Y-%m-%d %H:%i:%s", "%Y-%m-%d %H:%i:%s.%f", "%H:%i:%s",
        "YYYY-MM-DD", "YYYY-MM-DD HH24:MI:SS", "YYYY-MM-DD HH24:MI:SS.MS", "YYYY-MM-DD HH24:MI:SS.US", "HH24:MI:SS"};
    return std::find(std::begin(kFormats), std::end(kFormats), format) != std::end(kFormats);
}

// ftFMTBcd counts as numeric in addition to the types IsNumberFieldType accepts.
bool IsNumericFieldType(TFieldType type)
{
    return IsNumberFieldType(type) || type == TFieldType::ftFMTBcd;
}

// Each CR and each LF becomes one space, so a CRLF pair becomes two spaces.
void AppendFlattened(std::string& out, std::string_view value)
{
    for (char c : value)
        out += (c == '\r' || c == '\n') ? ' ' : c;
}

}  // namespace

// ---- TSqlTemplate -------------------------------------------------------------------------

TSqlTemplate TSqlTemplate::Parse(const std::string& text, char marker)
{
    // Splits the text into fixed parts and column slots. Example with marker M: "values (M0M,M1M)"
    // gives the parts "values (", slot 0, ",", slot 1 and ")". Empty fixed parts are not stored.
    TSqlTemplate result;
    std::string fixed;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find(marker, pos);
        if (open == std::string::npos) {
            fixed.append(text, pos, std::string::npos);
            break;
        }
        const std::size_t close = text.find(marker, open + 1);
        // An opening mark without a closing one is an error. The text between two marks goes
        // through std::stoi, which throws on text that is not a number.
        if (close == std::string::npos)
            throw EConvertError("TSqlTemplate.Parse Error: unterminated column slot");
        fixed.append(text, pos, open - pos);
        if (!fixed.empty())
            result.m_parts.push_back({std::move(fixed), -1});
        fixed.clear();
        result.m_parts.push_back({std::string(), std::stoi(text.substr(open + 1, close - open - 1))});
        pos = close + 1;
    }
    if (!fixed.empty())
        result.m_parts.push_back({std::move(fixed), -1});
    return result;
}

void TSqlTemplate::AppendTo(std::string& out, const std::vector<std::string>& slotTexts) const
{
    // slotTexts is indexed without checks, so it needs an entry for every column index the
    // template uses.
    for (const TPart& part : m_parts)
        out += part.column < 0 ? part.text : slotTexts[static_cast<std::size_t>(part.column)];
}

std::string TSqlTemplate::Render(const std::vector<std::string>& slotTexts) const
{
    std::string out;
    AppendTo(out, slotTexts);
    return out;
}

// Every slot starts as the literal null, so a column that is never filled is rendered as SQL null.
TSqlStatementFill::TSqlStatementFill(TSqlTemplate statementTemplate, int columnCount)
    : m_template(std::move(statementTemplate)), m_slots(static_cast<std::size_t>(columnCount), "null")
{
}

void TSqlStatementFill::Reset()
{
    for (std::string& slot : m_slots)
        slot.assign("null");
}

// ---- TSqlCreator: set-up ------------------------------------------------------------------

TSqlCreator::TSqlCreator() : m_numberParser(std::make_unique<TNumberFormatParser>()) {}

TSqlCreator::~TSqlCreator() = default;

void TSqlCreator::SetTableStruct(TTableStruct* tableStruct)
{
    // m_struct and the dialect flags are set before the empty-type check. A null structure gives
    // an empty type and throws. The helper is then created by the name QualifiedClassName forms
    // from the database type.
    m_struct = tableStruct;
    const std::string dbType = tableStruct ? tableStruct->DBType() : std::string();
    m_isPostgres = ContainsText(dbType, "postgres");
    m_isMysql = ContainsText(dbType, "mysql");
    if (dbType.empty())
        throw EConvertError("TSqlCreator.SetTableStruct Error: the table structure has no database type");
    m_helper = TRttiUtil::CreateAs<TDBHelper>(QualifiedClassName(dbType, "DBHelper"), "TDBHelper");
}

const TDBHelper& TSqlCreator::Helper() const
{
    if (!m_helper)
        throw EConvertError("TSqlCreator Error: no table structure set");
    return *m_helper;
}

const std::vector<std::string>& TSqlCreator::ColumnNames() const
{
    if (!m_struct)
        throw EConvertError("TSqlCreator Error: no table structure set");
    return m_struct->SelectedColumnNames;
}

void TSqlCreator::PrepareStatement()
{
    // Called only for its check: it throws when no table structure is set, before m_struct is
    // used.
    Helper();
    m_struct->DateParser().ResetDetections();
    BuildParamNames();
    // Must run before BuildValueExpressions, which reads the kinds, LOB columns and typed-date
    // flags set here. The cleared number formats make each preparation detect them again.
    ClassifyColumns();
    m_numberFormats.assign(ColumnNames().size(), TNumberFormat::nfUndefined);
    BuildValueExpressions();
}

void TSqlCreator::BuildParamNames()
{
    m_paramNames.clear();
    for (const std::string& column : ColumnNames()) {
        std::string name = ParamNameFor(column);
        // Example with a 40-character name N: the first repeat becomes N's first 26 characters
        // plus _001 (30 characters), and a repeat of that finds the tail _001 and becomes the same
        // 26 characters plus _002. A name of 26 characters or fewer has an empty tail, so _001 is
        // appended to it whole.
        while (std::find(m_paramNames.begin(), m_paramNames.end(), name) != m_paramNames.end()) {
            const std::string kept = name.substr(0, std::min(name.size(), kDuplicateKeep));
            const std::string tail = name.size() > kDuplicateKeep ? name.substr(kDuplicateKeep) : std::string();
            long long counter = 1;
            long long previous = 0;
            if (tail.size() > 1 && tail[0] == '_' && TryParseInt(tail.substr(1), previous))
                counter = previous + 1;
            char suffix[32];
            // %03lld pads the counter to three digits; counters above 999 print longer.
            std::snprintf(suffix, sizeof suffix, "_%03lld", counter);
            name = kept + suffix;
        }
        m_paramNames.push_back(std::move(name));
    }
}

void TSqlCreator::ClassifyColumns()
{
    m_dateColumns.clear();
    m_numericColumns.clear();
    m_lobColumns.clear();
    m_hasBinaryLob = false;
    const auto& columns = ColumnNames();
    m_kinds.assign(columns.size(), TColumnKind::Other);
    m_typedDates.assign(columns.size(), false);
    m_numberLimits.assign(columns.size(), std::nullopt);
    // A source with its own database type changes how null words are handled later (IsNullDate,
    // IsFieldNullValue, AppendNumericLiteral).
    m_databaseSource = !m_struct->SourceDBType.empty();
    const bool knowsTypes = !m_struct->FieldTypes.empty();
    // A non-empty preset list of numeric columns replaces the structure's own list.
    const std::vector<std::string>& numeric =
        m_presetNumericColumns.empty() ? m_struct->NumericColumns : m_presetNumericColumns;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string& name = columns[i];
        TColumnKind& kind = m_kinds[i];
        // Without field types, a column is a date only when it has a date format entry and numeric
        // only when it is in the numeric list; every other column stays Other.
        if (!knowsTypes) {
            if (m_struct->DateFormats.Contains(name)) {
                kind = TColumnKind::Date;
                m_dateColumns.push_back(name);
            } else if (std::find(numeric.begin(), numeric.end(), name) != numeric.end()) {
                kind = TColumnKind::Numeric;
                m_numericColumns.push_back(name);
            }
            continue;
        }
        const TFieldType type = m_struct->FieldTypeOf(name);
        const std::string typeText = m_struct->ColumnDBTypes.Value(name);
        // Size limits are read only when field types are known; otherwise they stay empty and
        // CheckNumberFits checks nothing.
        m_numberLimits[i] = NumberLimitsOf(typeText);
        if (IsDateTimeFieldType(type)) {
            kind = TColumnKind::Date;
            m_dateColumns.push_back(name);
            // A date column is typed only when the source is a database and the source column at
            // the same position is date-time as well.
            m_typedDates[i] = m_databaseSource && IsDateTimeFieldType(m_struct->SourceFieldTypeOf(i));
        } else if (IsBitColumnType(typeText)) {
            kind = TColumnKind::Bit;   // bit strings go as bit values, never as decimal numbers
        } else if (IsNumericFieldType(type)) {
            kind = TColumnKind::Numeric;
            m_numericColumns.push_back(name);
        } else if (type == TFieldType::ftBoolean) {
            kind = TColumnKind::Boolean;
        } else if (type == TFieldType::ftBytes) {
            kind = TColumnKind::Binary;
        }
        // The LOB test runs after the kind is chosen. A blob type forces Binary, and any other LOB
        // keeps the kind set above.
        if (IsLobFieldType(type)) {
            m_lobColumns.push_back(name);
            if (IsBlobFieldType(type)) {
                m_hasBinaryLob = true;
                kind = TColumnKind::Binary;
            }
        }
    }
}

std::string TSqlCreator::ColumnDBType(int column) const
{
    return m_struct->ColumnDBTypes.Value(ColumnNames()[static_cast<std::size_t>(column)]);
}

std::string TSqlCreator::ColumnDateFormat(int column) const
{
    return m_struct->DateFormats.Value(ColumnNames()[static_cast<std::size_t>(column)]);
}

TFieldType TSqlCreator::FieldType(int column) const
{
    return m_struct->FieldTypeOf(ColumnNames()[static_cast<std::size_t>(column)]);
}

std::string TSqlCreator::DatabaseDateFormat(int column) const
{
    // Without field types, ftDateTime is assumed.
    const TFieldType type = m_struct->FieldTypes.empty() ? TFieldType::ftDateTime : FieldType(column);
    return m_struct->DateParser().ToDatabaseFormat(ColumnDateFormat(column), type);
}

// Example with string-to-date function F and format YYYY-MM-DD: the result is
// F(:param,'YYYY-MM-DD'), with any quote in the format doubled. An empty or auto-detect format, or
// a helper without such a function, gives the bare parameter.
std::string TSqlCreator::DateExpression(int column) const
{
    const std::string param = ":" + ParameterName(column);
    if (!m_helper->HasStringToDateFunction())
        return param;
    const std::string format = DatabaseDateFormat(column);
    if (format.empty() || EqualsIgnoreCase(format, "auto detect"))
        return param;
    const std::size_t mark = format.find(kParamNameMark);
    if (mark != std::string::npos)
        return std::string(format).replace(mark, kParamNameMark.size(), param);
    const TFieldType type = m_struct->FieldTypes.empty() ? TFieldType::ftDateTime : FieldType(column);
    return m_helper->GetStringToDateFunction(type) + "(" + param + ",'" + ReplaceAll(format, "'", "''") + "')";
}

void TSqlCreator::BuildValueExpressions()
{
    const int count = static_cast<int>(ColumnNames().size());
    m_valueExpressions.clear();
    m_exprs.assign(static_cast<std::size_t>(count), TColumnExpr{});
    m_detectedDateFormats.assign(static_cast<std::size_t>(count), std::string());
    for (int i = 0; i < count; ++i) {
        const std::string& param = ParameterName(i);
        const std::string typeText = ColumnDBType(i);
        const std::string& name = ColumnNames()[static_cast<std::size_t>(i)];
        std::string expression;
        // The branches are tried in order: no type text gives the bare parameter, then LOB
        // columns, then typed dates without a ParamName format, then other dates, then the
        // helper's plain expression.
        if (typeText.empty())
            expression = ":" + param;
        else if (std::find(m_lobColumns.begin(), m_lobColumns.end(), name) != m_lobColumns.end())
            expression = m_helper->LobParamExpression(param, typeText);
        else if (ColumnKind(i) == TColumnKind::Date && IsTypedDateColumn(i) &&
                 DatabaseDateFormat(i).find(kParamNameMark) == std::string::npos)
            expression = m_helper->ParamExpression(param, typeText);
        else if (ColumnKind(i) == TColumnKind::Date)
            expression = DateExpression(i);
        else
            expression = m_helper->ParamExpression(param, typeText);

        TColumnExpr& expr = m_exprs[static_cast<std::size_t>(i)];
        const std::string marker = ":" + param;
        // The expression is split around the first :param, and the literal later goes between
        // prefix and suffix. Example: F(:p,'YYYY') gives the prefix F( and the suffix ,'YYYY').
        // Without the mark both stay empty and the literal is sent bare.
        const std::size_t at = expression.find(marker);
        if (at != std::string::npos) {
            expr.prefix = expression.substr(0, at);
            expr.suffix = expression.substr(at + marker.size());
        }
        if (ColumnKind(i) == TColumnKind::Date) {
            // An ISO database format, or an expression that is only the parameter, lets an
            // ISO-shaped value pass without FormatDate.
            expr.plainIsoDate = IsIsoDatabaseFormat(DatabaseDateFormat(i)) || expression == marker;
            const std::string format = ColumnDateFormat(i);
            // A fixed format is stored up front, so ParseDate detects a format only for
            // auto-detect columns.
            if (!EqualsIgnoreCase(format, "auto detect"))
                m_detectedDateFormats[static_cast<std::size_t>(i)] = format;
        }
        m_valueExpressions.push_back(std::move(expression));
    }
}

// ---- statement texts ----------------------------------------------------------------------

std::string TSqlCreator::FullTableName() const
{
    return Helper().FullTableName(m_struct->SchemaName, m_struct->TableName);
}

bool TSqlCreator::IsKeyedMode() const
{
    const std::string mode = LowerCase(m_struct ? m_struct->ImportMode : std::string());
    return mode == "update" || mode == "upsert";
}

std::string TSqlCreator::KeyColumn() const
{
    // Compares trimmed, upper-cased names. The last matching column wins and is returned in its
    // own spelling; an empty key or no match gives an empty result.
    std::string found;
    const std::string key = UpperCase(Trim(m_struct->KeyField));
    for (const std::string& column : ColumnNames())
        if (!key.empty() && UpperCase(column) == key)
            found = column;
    return found;
}

void TSqlCreator::CheckKeyField() const
{
    const std::string& mode = m_struct->ImportMode;
    // Two separate errors: no key field set at all, or a key field that is not among the written
    // columns.
    if (Trim(m_struct->KeyField).empty())
        throw EConvertError("Import mode " + mode + " needs a key field, but no key field is set for " +
                            FullTableName() + ".");
    if (KeyColumn().empty())
        throw EConvertError("Import mode " + mode + " needs a key field among the destination columns, but " +
                            m_struct->KeyField + " is not a column written to " + FullTableName() + ".");
}

bool TSqlCreator::HasNothingToUpdate() const
{
    // Also true when there are no columns, since all_of holds for an empty list.
    const std::string key = UpperCase(KeyColumn());
    return std::all_of(ColumnNames().begin(), ColumnNames().end(),
                       [&](const std::string& column) { return UpperCase(column) == key; });
}

std::string TSqlCreator::RowValuesWith(const std::vector<std::string>& expressions) const
{
    return " (" + Join(expressions, ",") + ") ";
}

std::string TSqlCreator::InsertHead() const
{
    return "insert into " + FullTableName() + " (" + Helper().QuotedNameList(ColumnNames()) + ") " +
           std::string(kCrLf) + "  values";
}

std::string TSqlCreator::InsertWith(const std::vector<std::string>& expressions) const
{
    return InsertHead() + RowValuesWith(expressions);
}

std::string TSqlCreator::UpdateWith(const std::vector<std::string>& expressions) const
{
    // CheckKeyField makes sure some column matches the key, so the loop always sets keyIndex. The
    // key is kept out of the set list and used only in the where clause; with no other column the
    // result is empty.
    CheckKeyField();
    const auto& columns = ColumnNames();
    const std::string key = UpperCase(KeyColumn());
    std::string assignments;
    std::size_t keyIndex = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (UpperCase(columns[i]) == key) {
            keyIndex = i;
            continue;
        }
        if (!assignments.empty())
            assignments += ",";
        assignments += Helper().QuoteName(columns[i]) + "=" + expressions[i];
    }
    if (assignments.empty())
        return std::string();
    return "update " + FullTableName() + " set " + assignments + std::string(kCrLf) + "where " +
           Helper().QuoteName(columns[keyIndex]) + "=" + expressions[keyIndex] + " ";
}

std::string TSqlCreator::UpsertWith(const std::vector<std::string>& expressions) const
{
    CheckKeyField();
    return Helper().BuildUpsert(m_struct->SchemaName, m_struct->TableName, expressions, ColumnNames(), KeyColumn());
}

std::string TSqlCreator::BuildModeStatement()
{
    PrepareStatement();
    // Modes are compared in lower case, and any mode other than update or upsert builds an insert.
    const std::string mode = LowerCase(m_struct->ImportMode);
    if (mode == "update")
        return BuildUpdate();
    if (mode == "upsert")
        return BuildUpsert();
    return BuildInsert();
}

std::string TSqlCreator::BuildInsert() const { return InsertWith(m_valueExpressions); }

// Puts plain :name placeholders in place of the value expressions, for parameter binding.
std::string TSqlCreator::BuildInsertWithParams()
{
    PrepareStatement();
    std::vector<std::string> params;
    for (const std::string& name : m_paramNames)
        params.push_back(":" + name);
    return InsertWith(params);
}

std::string TSqlCreator::BuildUpdate() const { return UpdateWith(m_valueExpressions); }

std::string TSqlCreator::BuildUpsert() const { return UpsertWith(m_valueExpressions); }

std::string TSqlCreator::BuildTruncate() const { return "truncate table " + FullTableName(); }

std::string TSqlCreator::BuildDelete() const { return "delete from " + FullTableName(); }

// Picks the first byte from 0x01 to 0x08 that occurs in none of the schema, table and column names
// or the value expressions, so Parse cannot take name text for a slot. It throws when all eight
// occur.
char TSqlCreator::SlotMarker() const
{
    std::string names = m_struct->SchemaName + m_struct->TableName + Join(ColumnNames(), "");
    for (const std::string& expression : m_valueExpressions)
        names += expression;
    for (char marker = '\x01'; marker < '\x09'; ++marker)
        if (names.find(marker) == std::string::npos)
            return marker;
    throw EConvertError("TSqlCreator Error: the names of " + FullTableName() + " hold control characters");
}

// Example with marker M and three columns: M0M, M1M and M2M.
std::vector<std::string> TSqlCreator::SlotExpressions(char marker) const
{
    std::vector<std::string> expressions;
    for (std::size_t i = 0; i < ColumnNames().size(); ++i)
        expressions.push_back(marker + std::to_string(i) + marker);
    return expressions;
}

// The slot text replaces the whole value expression. The prefix and suffix of a date expression
// therefore do not reach the template, and AppendDateLiteral adds them around the literal instead.
TSqlTemplate TSqlCreator::TemplateOf(std::string (TSqlCreator::*build)(const std::vector<std::string>&) const) const
{
    const char marker = SlotMarker();
    return TSqlTemplate::Parse((this->*build)(SlotExpressions(marker)), marker);
}

TSqlTemplate TSqlCreator::InsertTemplate() const { return TemplateOf(&TSqlCreator::InsertWith); }
TSqlTemplate TSqlCreator::UpdateTemplate() const { return TemplateOf(&TSqlCreator::UpdateWith); }
TSqlTemplate TSqlCreator::UpsertTemplate() const { return TemplateOf(&TSqlCreator::UpsertWith); }
// Yields only the row's value list, " (v0,v1) ", for statements that list rows after one insert
// head.
TSqlTemplate TSqlCreator::InsertRowTemplate() const { return TemplateOf(&TSqlCreator::RowValuesWith); }

TSqlTemplate TSqlCreator::ModeTemplate() const
{
    const std::string mode = LowerCase(m_struct->ImportMode);
    if (mode == "update")
        return UpdateTemplate();
    if (mode == "upsert")
        return UpsertTemplate();
    return InsertTemplate();
}

// ---- values -------------------------------------------------------------------------------

bool TSqlCreator::IsNullDate(std::string_view value) const
{
    // For database sources the words -, --, null and n/a are not null dates, whatever the general
    // check says.
    if (m_databaseSource) {
        static constexpr std::string_view kWords[] = {"-", "--", "null", "n/a"};
        const std::string_view text = TrimView(value);
        for (std::string_view word : kWords)
            if (EqualsIgnoreCase(text, word))
                return false;
    }
    return corvantis::IsNullDate(value);
}

bool TSqlCreator::IsFieldNullValue(const std::string& columnName, std::string_view value) const
{
    // The column's NullIf text is compared with the value, ignoring case. An empty NullIf never
    // matches, and for database sources the default NullIf is ignored.
    const std::string nullIf = m_struct->NullIfs.Value(columnName);
    if (nullIf.empty() || (m_databaseSource && EqualsIgnoreCase(nullIf, kDefaultNullIf)))
        return false;
    return EqualsIgnoreCase(nullIf, value);
}

bool TSqlCreator::IsNullMarker(int column, std::string_view value) const
{
    // General null words count only for sources that are not databases.
    return IsFieldNullValue(column, value) || (!m_databaseSource && IsNullText(value));
}

bool TSqlCreator::IsBlankNumber(std::string_view trimmed) const
{
    // Database sources treat only empty text as blank; other sources use the wider
    // IsBlankValueText test.
    return m_databaseSource ? trimmed.empty() : IsBlankValueText(trimmed);
}

void TSqlCreator::CheckNumberFits(int column, std::string_view number) const
{
    // The column's type text is looked up only for the error.
    const auto& limits = m_numberLimits[static_cast<std::size_t>(column)];
    if (limits && !NumberFits(number, *limits))
        RaiseNumberDoesNotFit(number, ColumnDBType(column));
}

bool TSqlCreator::IsFieldNullValue(int column, std::string_view value) const
{
    if (m_struct->NullIfs.Empty())
        return false;
    return IsFieldNullValue(ColumnNames()[static_cast<std::size_t>(column)], value);
}

std::string TSqlCreator::ParseNumber(int column, const std::string& value, std::string_view target)
{
    // The number format is detected from the first value converted in this column and reused for
    // every later value until PrepareStatement resets it.
    TNumberFormat& format = m_numberFormats[static_cast<std::size_t>(column)];
    if (format == TNumberFormat::nfUndefined) {
        format = m_numberParser->DetectNumberFormat(value);
        LogDebug("In TSqlCreator.ParseNumber, " + ColumnNames()[static_cast<std::size_t>(column)] + " => " +
                 std::string(NumberFormatName(format)));
    }
    return m_numberParser->ConvertNumber(value, format, target);
}

std::string TSqlCreator::FormatDate(const std::string& columnName, const std::string& value) const
{
    return m_struct->DateParser().FormatValue(value, m_struct->DateFormats.Value(columnName));
}

std::string TSqlCreator::FormatDate(int column, const std::string& value) const
{
    return FormatDate(ColumnNames()[static_cast<std::size_t>(column)], value);
}

TDateTime TSqlCreator::ParseDate(int column, const std::string& value)
{
    std::string& format = m_detectedDateFormats[static_cast<std::size_t>(column)];
    // An empty entry is filled by detection from this value, so later values of the column use the
    // same format.
    if (format.empty())
        format = m_struct->DateParser().DetectDisplayFormat(value);
    return m_struct->DateParser().ParseValue(value, format);
}

bool TSqlCreator::IsoDateText(int column, std::string_view value, std::string& out)
{
    std::string_view view;
    if (!IsoDateView(column, value, out, view))
        return false;
    // Copies only when the view does not already point into out: ISO-shaped input is a view into
    // value, while parsed input is already in out.
    if (view.data() != out.data())
        out.assign(view);
    return true;
}

bool TSqlCreator::IsPlainNumberColumn(int column) const
{
    // False until the column's first value has been converted and the detected format is nfNormal.
    return m_numberFormats[static_cast<std::size_t>(column)] == TNumberFormat::nfNormal;
}

bool TSqlCreator::IsoDateView(int column, std::string_view value, std::string& scratch, std::string_view& out)
{
    const std::string_view text = TrimView(value);
    if (IsNullDate(text))
        return false;
    CheckRepresentableDate(text);
    // ISO-shaped text is passed as a view into value and is not copied or reparsed; out then lives
    // only as long as value.
    if (IsIsoDateShape(text)) {
        out = text;
        return true;
    }
    std::string& result = scratch;
    const TDateTime parsed = ParseDate(column, std::string(text));
    if (!IsValidDateTime(parsed))
        throw EConvertError("'" + std::string(value) + "' is not a valid date and time");
    // Parsed dates are written as date only, time only or date and time, depending on the column's
    // field type.
    switch (FieldType(column)) {
    case TFieldType::ftDate:
        result = DateText(parsed);
        break;
    case TFieldType::ftTime:
        result = TimeText(parsed);
        break;
    default:
        result = DateTimeText(parsed);
        break;
    }
    out = result;
    return true;
}

void TSqlCreator::CheckRepresentableDate(std::string_view value) const
{
    // The checks below apply only to MySQL destinations.
    if (!m_isMysql)
        return;   // PostgreSQL holds infinite, BC and five-digit-year dates itself
    const std::string_view text = TrimView(value);
    const auto refuse = [text](std::string_view reason) {
        throw EConvertError("Date value '" + std::string(text) + "' cannot be stored: " + std::string(reason));
    };
    if (EqualsIgnoreCase(text, "infinity") || EqualsIgnoreCase(text, "-infinity") ||
        EqualsIgnoreCase(text, "+infinity"))
        refuse("MySQL has no infinite dates");
    // Requires more than three characters so that " bc" is a suffix after some text.
    if (text.size() > 3 && EqualsIgnoreCase(text.substr(text.size() - 3), " bc"))
        refuse("MySQL holds no dates before the year 1");
    std::size_t digits = 0;
    while (digits < text.size() && IsDigit(text[digits]))
        ++digits;
    // Counts the leading digits. Five or more followed by a hyphen means a year above 9999; four
    // digits pass.
    if (digits > 4 && digits < text.size() && text[digits] == '-')
        refuse("MySQL holds the years 1 to 9999 only");
}

void TSqlCreator::ThrowValueError(int /*column*/, const std::string& message) const
{
    throw EConvertError(message);
}

void TSqlCreator::AppendEscaped(std::string& out, std::string_view value) const
{
    // Text without any of the listed characters is copied unchanged. Otherwise a connected
    // connection does the escaping, or the helper's EscapeString when there is none.
    if (!NeedsEscaping(value)) {
        out += value;
        return;
    }
    if (m_connection && m_connection->Connected())
        m_connection->AppendEscaped(out, value);
    else
        out += Helper().EscapeString(std::string(value));
}

void TSqlCreator::AppendTextLiteral(std::string& out, std::string_view value)
{
    out += '\'';
    AppendEscaped(out, value);
    out += '\'';
}

void TSqlCreator::AppendBinaryLiteral(std::string& out, std::string_view value) const
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    // PostgreSQL gets a '\x…' hex text and other dialects get X'…'. Example: the bytes 0x0A and
    // 0xFF give X'0AFF' or '\x0AFF'.
    out += m_isPostgres ? "'\\x" : "X'";
    for (char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        out += kHex[byte >> 4];
        out += kHex[byte & 0x0F];
    }
    out += '\'';
}

void TSqlCreator::AppendTypedDateLiteral(std::string& out, int column, std::string_view value)
{
    std::string scratch;
    std::string_view iso;
    // A null date becomes the bare null; otherwise the quoted ISO text is sent without any
    // function around it.
    if (!IsoDateView(column, value, scratch, iso)) {
        out += "null";
        return;
    }
    out += '\'';
    AppendEscaped(out, iso);
    out += '\'';
}

void TSqlCreator::AppendBitLiteral(std::string& out, int column, std::string_view value)
{
    const std::string_view bits = TrimView(value);
    // Text that is not a bit string is handled as a number instead.
    if (!IsBitString(bits)) {
        AppendNumericLiteral(out, column, value);
        return;
    }
    out += "b'";
    out += bits;
    out += '\'';
}

void TSqlCreator::AppendDateLiteral(std::string& out, int column, std::string_view value)
{
    // The typed path is taken only when the value expression has no prefix; otherwise the value
    // goes through the prefix, quoted text, suffix form below.
    if (m_exprs[static_cast<std::size_t>(column)].prefix.empty() && IsTypedDateColumn(column)) {
        AppendTypedDateLiteral(out, column, value);
        return;
    }
    m_scratch.clear();
    AppendFlattened(m_scratch, value);
    if (IsNullDate(m_scratch)) {
        out += "null";
        return;
    }
    CheckRepresentableDate(m_scratch);
    const TColumnExpr& expr = m_exprs[static_cast<std::size_t>(column)];
    out += expr.prefix;
    out += '\'';
    // An ISO-shaped value is sent trimmed and unchanged; otherwise FormatDate rewrites it with the
    // column's date format.
    if (expr.plainIsoDate && IsPlainIsoShape(TrimView(m_scratch)))
        AppendEscaped(out, TrimView(m_scratch));
    else
        AppendEscaped(out, FormatDate(column, m_scratch));
    out += '\'';
    out += expr.suffix;
}

void TSqlCreator::AppendBooleanLiteral(std::string& out, int column, std::string_view value)
{
    // Only the two words of the dialect ever reach the statement; unrecognised text is false.
    const std::string number = ParseNumber(column, std::string(value), kNumberTargetSQL);
    // Example: "2" converts to a number other than 0 and is true; text that does not convert to an
    // SQL number is false.
    const bool truth = IsSqlNumber(number) && std::stod(number) != 0.0;
    if (m_isPostgres)
        out += truth ? "True" : "False";
    else
        out += truth ? '1' : '0';
}

void TSqlCreator::AppendNumericLiteral(std::string& out, int column, std::string_view value)
{
    m_scratch.clear();
    AppendFlattened(m_scratch, value);
    std::string_view number = TrimView(m_scratch);
    // Text in parentheses is reduced to its contents, and the sign is not changed: "(12.5)" gives
    // 12.5. Without a closing parenthesis the rest of the text is taken.
    const std::size_t open = number.find('(');
    if (open != std::string_view::npos) {
        const std::size_t close = number.find(')', open + 1);
        number = TrimView(number.substr(open + 1, close == std::string_view::npos ? close : close - open - 1));
    }
    static constexpr std::string_view kNullWords[] = {"", "null", "n/a", "na", "-", "--"};
    for (std::string_view word : kNullWords) {
        // Empty text is null for every source; the other words are null only for sources that are
        // not databases.
        if (EqualsIgnoreCase(number, word) && (word.empty() || !m_databaseSource)) {
            out += "null";
            return;
        }
    }
    // A plain number in a column of plain numbers is its own normal form.
    if (IsPlainNumberColumn(column) && IsSqlNumber(number)) {
        CheckNumberFits(column, number);
        out += number;
        return;
    }
    const std::string normal = ParseNumber(column, std::string(number), kNumberTargetSQL);
    // ThrowValueError raises EConvertError with this message.
    if (!IsSqlNumber(normal))
        ThrowValueError(column, "'" + std::string(value) + "' is not a number");
    CheckNumberFits(column, normal);
    out += normal;
}

void TSqlCreator::AppendLiteral(std::string& out, int column, std::string_view value, bool isNull)
{
    if (isNull) {
        out += "null";
        return;
    }
    const bool nullText = IsFieldNullValue(column, value);
    const TColumnKind kind = ColumnKind(column);
    // The general null words are skipped for Date and Numeric columns, which test their own null
    // words. Empty text in a Boolean column is null.
    if (nullText ||
        (!m_databaseSource && kind != TColumnKind::Date && kind != TColumnKind::Numeric && IsNullText(value)) ||
        (kind == TColumnKind::Boolean && value.empty())) {
        out += "null";
        return;
    }
    switch (kind) {
    case TColumnKind::Date:
        AppendDateLiteral(out, column, value);
        break;
    case TColumnKind::Boolean:
        AppendBooleanLiteral(out, column, value);
        break;
    case TColumnKind::Numeric:
        AppendNumericLiteral(out, column, value);
        break;
    case TColumnKind::Binary:
        AppendBinaryLiteral(out, value);
        break;
    case TColumnKind::Bit:
        AppendBitLiteral(out, column, value);
        break;
    case TColumnKind::Other:
        AppendTextLiteral(out, value);
        break;
    }
}

std::string TSqlCreator::Literal(int column, std::string_view value, bool isNull)
{
    std::string out;
    AppendLiteral(out, column, value, isNull);
    return out;
}

void TSqlCreator::FillValue(TSqlStatementFill& statement, int column, std::string_view value, bool isNull)
{
    // The slot is cleared and written in place, so earlier text in it is replaced.
    std::string& slot = statement.Slot(column);
    slot.clear();
    AppendLiteral(slot, column, value, isNull);
}

bool IsIsoDateShape(std::string_view text)
{
    // Accepts hh:mm:ss, YYYY-MM-DD, or YYYY-MM-DD hh:mm:ss, each time optionally followed by a
    // fraction of 1 to 6 digits. A T separator, or text after the shape, is refused.
    if (MatchesShape(text, "99:99:99"))
        return IsFractionTail(text.substr(8));
    if (!MatchesShape(text, "9999-99-99"))
        return false;
    if (text.size() == 10)
        return true;
    return MatchesShape(text, "9999-99-99 99:99:99") && IsFractionTail(text.substr(19));
}

bool IsSqlNumber(std::string_view text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t intDigits = 0;
    while (i < n && IsDigit(text[i])) {
        ++i;
        ++intDigits;
    }
    std::size_t fracDigits = 0;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) {
            ++i;
            ++fracDigits;
        }
    }
    // At least one digit is needed on either side of the dot: "-.5" and "5." pass, "." fails.
    if (intDigits == 0 && fracDigits == 0)
        return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        std::size_t expDigits = 0;
        while (i < n && IsDigit(text[i])) {
            ++i;
            ++expDigits;
        }
        // An exponent mark needs digits: "1e" and "1e+" fail, and so does any text left over, such
        // as "1,5".
        if (expDigits == 0)
            return false;
    }
    return i == n;
}

}  // namespace corvantis
