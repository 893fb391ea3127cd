/*
 * Supplies the base dialect's default answers (names left unquoted, single quotes doubled, ":name"
 * parameters, transactions on, no statement limit), which dialect subclasses override, plus shared
 * builders that call the virtual QuoteName so a dialect's quoting reaches table names, name lists
 * and upsert pieces. The free functions group field types, test value texts, derive parameter
 * names, fill date placeholders and format elapsed and remaining times. Nothing here keeps state
 * between calls, so no call order is needed.
 */
#include "dialect/UDBHelper.h"

#include "base/UErrors.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace corvantis {

namespace {

constexpr int kDefaultCommitInterval = 1000;
// Counted in characters and including the "p_" prefix; the "_0" suffix comes after the cut, so a
// parameter name is at most 30 characters.
constexpr std::size_t kParamNameMaxLength = 28;

std::string EscapeSingleQuotes(const std::string& text) { return ReplaceAll(text, "'", "''"); }

// Replaces every occurrence of pattern, compared ignoring ASCII letter case.
std::string ReplaceAllIgnoreCase(const std::string& text, std::string_view pattern, std::string_view replacement)
{
    const std::string lowerText = LowerCase(text);
    const std::string lowerPattern = LowerCase(pattern);
    std::string result;
    std::size_t start = 0;
    // Each match is found in the lower-cased copies, but the text between matches is copied from
    // the original, so everything outside the pattern keeps its letter case.
    for (std::size_t pos = lowerText.find(lowerPattern); pos != std::string::npos;
         pos = lowerText.find(lowerPattern, start)) {
        result.append(text, start, pos - start);
        result.append(replacement);
        // The search resumes after the whole match, so a replaced stretch is never matched again.
        start = pos + pattern.size();
    }
    result.append(text, start, std::string::npos);
    return result;
}

std::string TwoDigits(int value)
{
    char buffer[16];
    // Precision 2 pads to at least two digits: 7 gives "07", while 123 stays "123".
    std::snprintf(buffer, sizeof buffer, "%.2d", value);
    return buffer;
}

// Cuts a UTF-8 text after maxChars characters, never inside a character.
std::string CutCharacters(const std::string& text, std::size_t maxChars)
{
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Bytes of the form 10xxxxxx continue a character; every other byte starts one, so
        // counting starters counts characters.
        if ((byte & 0xC0) != 0x80) {
            // The cut falls where character maxChars+1 would start: "p_abc" with maxChars 3 gives
            // "p_a".
            if (chars == maxChars)
                return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

}  // namespace

// ---- virtual answers of the base dialect ----

std::string TDBHelper::QuoteName(const std::string& name) const { return name; }

// "it's" becomes "it''s"; the caller adds the enclosing quotes.
std::string TDBHelper::EscapeString(const std::string& text) const { return EscapeSingleQuotes(text); }

bool TDBHelper::UsesTransactions() const { return true; }

int TDBHelper::CommitInterval() const { return kDefaultCommitInterval; }

void TDBHelper::UseStrictMode(TUniConnection& /*connection*/) const {}

std::string TDBHelper::WarningsQuery() const { return std::string(); }

std::string TDBHelper::SkipDuplicatesClause(const std::string& /*quotedColumn*/) const { return std::string(); }

bool TDBHelper::IsSkipDuplicatesRefused(const std::exception& /*error*/) const { return false; }

bool TDBHelper::IsDuplicateKeyError(const std::exception& /*error*/) const { return false; }

bool TDBHelper::SendsGroupsWhileGathering() const { return false; }

bool TDBHelper::BulkLoadWarnsInsteadOfFailing() const { return false; }

// Without a dialect override, true and false are bound as the integers 1 and 0.
void TDBHelper::BindBoolean(TUniParam& param, bool value) const { param.SetAsLargeInt(value ? 1 : 0); }

bool TDBHelper::StatementErrorAbortsTransaction() const { return false; }

bool TDBHelper::IsConnectionLost(const std::exception& /*error*/, const TUniConnection& connection) const
{
    // The error itself is not examined; only the connection's own open state decides.
    return !connection.Connected();
}

bool TDBHelper::IsTransactionRolledBack(const std::exception& /*error*/) const { return false; }

std::int64_t TDBHelper::MaxStatementBytes(TUniConnection& /*connection*/) const { return 0; }

std::string TDBHelper::StatementTooLargeMessage(std::int64_t bytes, std::int64_t limit) const
{
    return "The row takes " + std::to_string(bytes) + " bytes, more than the " + std::to_string(limit) +
           " bytes the server takes in one statement.";
}

bool TDBHelper::IsTransactionalTable(TUniConnection& /*connection*/, const std::string& /*schema*/,
                                     const std::string& /*table*/) const
{
    return true;
}

bool TDBHelper::HasUniqueKey(TUniConnection& /*connection*/, const std::string& /*schema*/,
                             const std::string& /*table*/) const
{
    return true;
}

std::string TDBHelper::ParamExpression(const std::string& paramName, const std::string& /*typeText*/) const
{
    return ":" + paramName;
}

std::string TDBHelper::LobParamExpression(const std::string& paramName, const std::string& /*typeText*/) const
{
    return ":" + paramName;
}

std::string TDBHelper::CurrentDateExpression() const { return ""; }

std::string TDBHelper::GetStringToDateFunction(TFieldType /*fieldType*/) const
{
    // A subclass that reports a string-to-date function but does not override this fails loudly
    // instead of yielding an empty function name.
    if (HasStringToDateFunction())
        throw EConvertError("Class: " + ClassName() + " Should implement GetStringToDateFunction");
    return "";
}

std::string TDBHelper::GetTestQuery() const { return ""; }

std::string TDBHelper::AddLimit(const std::string& sqlText, long long /*n*/) const { return sqlText; }

std::string TDBHelper::GetBlobTypeName() const { return "BLOB"; }

std::string TDBHelper::GetClobTypeName() const { return "CLOB"; }

bool TDBHelper::CanUseRecordCount(const TUniConnection* /*connection*/, const std::string& /*sqlText*/) const
{
    return true;
}

void TDBHelper::AdjustFieldTypes(TNameValueList& /*fieldTypes*/) const {}

// ---- shared operations ----

std::string TDBHelper::EscapeStringWith(const TUniConnection* connection, const std::string& text) const
{
    // A null or closed connection falls back to this dialect's EscapeString.
    if (connection && connection->Connected())
        return connection->EscapeString(text);
    return EscapeString(text);
}

std::string TDBHelper::FullTableName(const std::string& schema, const std::string& table) const
{
    // With the base QuoteName, schema " s " and table "t " give "s.t".
    std::string result = QuoteName(Trim(table));
    const std::string trimmedSchema = Trim(schema);
    if (!trimmedSchema.empty())
        result = QuoteName(trimmedSchema) + "." + result;
    return result;
}

std::string TDBHelper::QuotedNameList(const std::vector<std::string>& names) const
{
    std::string result;
    for (const auto& name : names) {
        if (!result.empty())
            result += ",";
        result += QuoteName(name);
    }
    return result;
}

TDBHelper::TUpsertParts TDBHelper::BuildUpsertParts(const std::vector<std::string>& valueExpressions,
                                                    const std::vector<std::string>& fieldNames,
                                                    const std::string& keyField) const
{
    // Both checks run before any text is built, so a bad call produces no partial parts.
    if (fieldNames.empty())
        throw EConvertError(ClassName() + ".BuildUpsert Error: no fields");
    if (valueExpressions.size() != fieldNames.size())
        throw EConvertError(ClassName() + ".BuildUpsert Error: " + std::to_string(valueExpressions.size()) +
                            " value expressions for " + std::to_string(fieldNames.size()) + " fields");
    TUpsertParts parts;
    for (std::size_t i = 0; i < fieldNames.size(); ++i) {
        const std::string quoted = QuoteName(fieldNames[i]);
        parts.columnList += (i == 0 ? "" : ",") + quoted;
        parts.valueList += (i == 0 ? "" : ",") + valueExpressions[i];
        // The key column stays in the column and value lists but never gets an assignment, so the
        // update part never rewrites the key. The match is exact and case-sensitive on the
        // unquoted name; when no field matches, every column is assigned, and when the only field
        // is the key, assignmentList stays empty.
        if (fieldNames[i] == keyField)
            continue;
        if (!parts.assignmentList.empty())
            parts.assignmentList += ",";
        parts.assignmentList += quoted + "=" + valueExpressions[i];
    }
    return parts;
}

std::string TDBHelper::QuoteNameWith(const std::string& name, char quote)
{
    // A stored name may arrive already quoted: take it as it is when it is exactly one
    // quoted identifier (every inner quote character doubled).
    if (name.size() >= 2 && name.front() == quote && name.back() == quote) {
        bool wellFormed = true;
        for (std::size_t i = 1; i + 1 < name.size(); ++i) {
            if (name[i] != quote)
                continue;
            // An inner quote must be followed by a second quote that is still before the closing
            // one; otherwise the pair would swallow the closing quote.
            if (i + 2 < name.size() && name[i + 1] == quote) {
                ++i;
                continue;
            }
            wellFormed = false;
            break;
        }
        if (wellFormed)
            return name;
    }
    // With '"' as quote, "a"b" (quotes included) fails the check above and is wrapped again as
    // """a""b""", while "a""b" was returned unchanged. A two-character name made of two quotes
    // passes as an empty quoted identifier.
    std::string result(1, quote);
    for (char c : name) {
        result += c;
        if (c == quote)
            result += quote;
    }
    result += quote;
    return result;
}

// ---- shared functions ----

bool IsBlobFieldType(TFieldType fieldType)
{
    using enum TFieldType;
    return fieldType == ftVarBytes || fieldType == ftBlob || fieldType == ftGraphic || fieldType == ftOraBlob;
}

bool IsMemoFieldType(TFieldType fieldType)
{
    using enum TFieldType;
    return fieldType == ftMemo || fieldType == ftFmtMemo || fieldType == ftOraClob || fieldType == ftWideMemo;
}

bool IsLobFieldType(TFieldType fieldType) { return IsBlobFieldType(fieldType) || IsMemoFieldType(fieldType); }

bool IsDateTimeFieldType(TFieldType fieldType)
{
    using enum TFieldType;
    return fieldType == ftDate || fieldType == ftTime || fieldType == ftDateTime || fieldType == ftTimeStamp ||
           fieldType == ftTimeStampOffset;
}

bool IsNumberFieldType(TFieldType fieldType)
{
    using enum TFieldType;
    switch (fieldType) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
    case ftLargeint:
    case ftShortint:
        return true;
    default:
        return false;
    }
}

bool IsSizedVarchar(const std::string& typeText)
{
    // Plain substring tests in any order and case-sensitive, so "nvarchar(10)" also counts, but
    // "VARCHAR(10)" does not.
    return typeText.find("varchar") != std::string::npos && typeText.find('(') != std::string::npos &&
           typeText.find(')') != std::string::npos;
}

bool IsNullText(std::string_view text) { return text == "null" || text == "(null)"; }

bool IsBlankValueText(std::string_view text)
{
    return text.empty() || text == "-" || text == "--" || EqualsIgnoreCase(text, "N/A");
}

std::string ParamNameFor(const std::string& fieldName)
{
    // Each of these characters becomes "_"; CR and LF are dropped instead.
    static constexpr std::string_view kUnderscored = " .-:\"\\?|`~!@#$%^&*()[]<>'";
    std::string name;
    for (char c : fieldName) {
        if (c == '\r' || c == '\n')
            continue;
        name += kUnderscored.find(c) != std::string_view::npos ? '_' : c;
    }
    // Without a "/", find gives npos and the whole name stays: "Order Date/x" becomes "Order_Date"
    // and then "p_Order_Date_0".
    name = name.substr(0, name.find('/'));
    return CutCharacters("p_" + name, kParamNameMaxLength) + "_0";
}

std::string ExpandDatePlaceholders(const std::string& text, const std::tm& now)
{
    if (text.find('#') == std::string::npos)
        return text;
    // tm_year counts from 1900 and tm_mon from 0; the year is written unpadded, every other part
    // with two digits.
    std::string result = ReplaceAllIgnoreCase(text, "#yyyy#", std::to_string(now.tm_year + 1900));
    result = ReplaceAllIgnoreCase(result, "#mm#", TwoDigits(now.tm_mon + 1));
    result = ReplaceAllIgnoreCase(result, "#dd#", TwoDigits(now.tm_mday));
    result = ReplaceAllIgnoreCase(result, "#hh#", TwoDigits(now.tm_hour));
    result = ReplaceAllIgnoreCase(result, "#mi#", TwoDigits(now.tm_min));
    return ReplaceAllIgnoreCase(result, "#ss#", TwoDigits(now.tm_sec));
}

std::string ExpandDatePlaceholders(const std::string& text)
{
    if (text.find('#') == std::string::npos)
        return text;
    const std::time_t seconds = std::time(nullptr);
    std::tm now{};
    // localtime_r fills the caller's tm instead of a shared buffer.
    localtime_r(&seconds, &now);
    return ExpandDatePlaceholders(text, now);
}

std::string ElapsedTimeText(std::int64_t milliseconds)
{
    constexpr std::int64_t kHour = 3600000;
    constexpr std::int64_t kMinute = 60000;
    if (milliseconds < 0)
        milliseconds = 0;
    // 3,725,500 ms gives 1 hour, 2 minutes and 5,500 ms; 5.5 rounds to the even 6, giving
    // "01:02:06".
    std::int64_t hours = milliseconds / kHour;
    std::int64_t minutes = (milliseconds % kHour) / kMinute;
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    auto seconds = static_cast<std::int64_t>(std::nearbyint(static_cast<double>(milliseconds % kMinute) / 1000.0));
    // 59.5 s and more round up to a whole minute: carry it rather than show 60 seconds.
    if (seconds == 60) {
        // 59,500 ms rounds to 60 seconds and is shown as "00:01:00".
        seconds = 0;
        if (++minutes == 60) {
            minutes = 0;
            ++hours;
        }
    }
    char buffer[64];
    // %.2lld pads each part to two digits; 100 hours or more simply print wider.
    std::snprintf(buffer, sizeof buffer, "%.2lld:%.2lld:%.2lld", static_cast<long long>(hours),
                  static_cast<long long>(minutes), static_cast<long long>(seconds));
    return buffer;
}

std::int64_t EstimateRemaining(std::int64_t done, std::int64_t total, std::int64_t elapsed)
{
    // A zero or negative count or total gives 0, which also avoids dividing by zero.
    if (done <= 0 || total <= 0)
        return 0;
    // elapsed divided by the fraction done estimates the total time: 25 of 100 done after 30,000
    // gives 120,000, so 90,000 remain. When done exceeds total the result is negative and becomes
    // 0.
    const double remaining =
        static_cast<double>(elapsed) / (static_cast<double>(done) / static_cast<double>(total)) -
        static_cast<double>(elapsed);
    return remaining > 0 ? static_cast<std::int64_t>(std::llround(remaining)) : 0;
}

}  // namespace corvantis
