/*
 * Splits a multi-statement script into statements and runs them one by one. TScriptSplitter walks
 * the text token by token with ScanSqlToken, so a delimiter inside a string, quoted name or
 * comment never splits it, and on MySQL it also takes DELIMITER lines that change the delimiter.
 * Each statement keeps its trimmed text and the line it starts on. TUniScript::Execute splits the
 * current text for the connection's provider, runs each statement through the connection or opens
 * the last row-returning one on the data set, and lets the error handler decide whether a failure
 * ends the run.
 */
#include "db/UUniScript.h"

#include "base/UStrUtils.h"
#include "db/UUniQuery.h"
#include "db/UUniSqlLexer.h"

#include <algorithm>
#include <cctype>

namespace corvantis {

namespace {

// Every byte up to space counts, control characters included; the unsigned cast keeps bytes above
// 127 out.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// MySQL runs the text of "/*! ... */" and "/*M! ... */" comments: they are statement text.
bool IsMysqlHint(std::string_view text, TProviderKind dialect)
{
    return dialect == TProviderKind::MySQL && (text.starts_with("/*!") || text.starts_with("/*M!"));
}

// True when the text holds something besides blanks and comments.
bool HasStatementText(std::string_view text, TProviderKind dialect)
{
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsBlank(text[i])) {
            ++i;
            continue;
        }
        const auto token = ScanSqlToken(text, i, dialect);
        if (token.kind != TSqlTokenKind::Comment || IsMysqlHint(text.substr(i), dialect))
            return true;
        i = token.end;
    }
    return false;
}

std::string TrimBlanks(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

// "DELIMITER x" at a line start (blanks allowed before it): the new delimiter and the line's end.
bool ReadDelimiterLine(std::string_view text, std::size_t pos, std::string& delimiter, std::size_t& lineEnd)
{
    constexpr std::string_view kKeyword = "delimiter";
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    // Needs the keyword, a space or tab, and more after it; the size test also keeps the index
    // after the keyword in range. "DELIMITER $$\n" gives "$$" with lineEnd past the newline, and
    // only the first blank-free word is taken.
    if (text.size() - pos <= kKeyword.size() || !EqualsIgnoreCase(text.substr(pos, kKeyword.size()), kKeyword) ||
        (text[pos + kKeyword.size()] != ' ' && text[pos + kKeyword.size()] != '\t'))
        return false;
    const auto newline = text.find('\n', pos);
    lineEnd = newline == std::string_view::npos ? text.size() : newline + 1;
    const std::string rest = TrimBlanks(text.substr(pos + kKeyword.size(), lineEnd - pos - kKeyword.size()));
    const auto blank = std::find_if(rest.begin(), rest.end(), IsBlank);
    delimiter.assign(rest.begin(), blank);
    return !delimiter.empty();
}

class TScriptSplitter {
public:
    TScriptSplitter(std::string_view text, TProviderKind dialect) : m_text(text), m_dialect(dialect) {}

    std::vector<TScriptStatement> Run()
    {
        std::size_t i = 0;
        while (i < m_text.size()) {
            // A DELIMITER line counts only on MySQL, at a line start, with nothing but blanks and
            // comments since the last statement; inside a statement body such a line stays
            // statement text.
            if (m_dialect == TProviderKind::MySQL && AtLineStart(i) && !HasPendingText(i) && TakeDelimiterLine(i))
                continue;
            // i only lands on token starts, so a delimiter inside a string or comment is never
            // matched.
            if (m_text.compare(i, m_delimiter.size(), m_delimiter) == 0) {
                Emit(i);
                i += m_delimiter.size();
                m_start = i;
                continue;
            }
            const auto token = ScanSqlToken(m_text, i, m_dialect);
            // A position where no token starts is stepped over by one byte so the loop always
            // advances.
            i = token.kind == TSqlTokenKind::None ? i + 1 : token.end;
        }
        // The text after the last delimiter is a statement even without a closing delimiter.
        Emit(m_text.size());
        return std::move(m_statements);
    }

private:
    bool AtLineStart(std::size_t i) const { return i == 0 || m_text[i - 1] == '\n'; }
    bool HasPendingText(std::size_t i) const
    {
        return HasStatementText(m_text.substr(m_start, i - m_start), m_dialect);
    }
    bool TakeDelimiterLine(std::size_t& i)
    {
        std::string delimiter;
        std::size_t lineEnd = 0;
        if (!ReadDelimiterLine(m_text, i, delimiter, lineEnd))
            return false;
        m_delimiter = delimiter;
        i = lineEnd;
        // Blanks and comments before the DELIMITER line are dropped with it.
        m_start = lineEnd;
        return true;
    }
    void Emit(std::size_t end)
    {
        const std::string_view piece = m_text.substr(m_start, end - m_start);
        if (!HasStatementText(piece, m_dialect))
            return;
        std::size_t first = m_start;
        while (first < end && IsBlank(m_text[first]))
            ++first;
        const int line = 1 + static_cast<int>(std::count(m_text.begin(), m_text.begin() + static_cast<long>(first), '\n'));
        m_statements.push_back({TrimBlanks(piece), line});
    }

    std::string_view m_text;
    TProviderKind m_dialect;
    std::string m_delimiter = ";";
    std::size_t m_start = 0;
    std::vector<TScriptStatement> m_statements;
};

}  // namespace

std::vector<TScriptStatement> SplitScript(std::string_view text, TProviderKind dialect)
{
    return TScriptSplitter(text, dialect == TProviderKind::MySQL ? dialect : TProviderKind::PostgreSQL).Run();
}

bool IsRowReturningStatement(std::string_view statement)
{
    static const char* const kKeywords[] = {"select", "with", "values", "table", "show", "explain", "describe", "desc"};
    const std::string keyword = FirstSqlKeyword(statement);
    return std::any_of(std::begin(kKeywords), std::end(kKeywords), [&](const char* k) { return keyword == k; });
}

std::vector<TScriptStatement> TUniScript::Statements() const
{
    return SplitScript(m_sql, m_connection ? m_connection->Provider() : TProviderKind::PostgreSQL);
}

bool TUniScript::RunStatement(const TScriptStatement& statement, bool isLast)
{
    try {
        // Only the last statement goes to the data set, and only when it returns rows; an earlier
        // SELECT runs through ExecSQL and its rows are not kept.
        if (m_dataSet != nullptr && isLast && IsRowReturningStatement(statement.text)) {
            m_dataSet->SetConnection(m_connection);
            m_dataSet->SetSQL(statement.text);
            m_dataSet->Open();
        } else {
            m_rowsAffected += m_connection->ExecSQL(statement.text);
        }
        ++m_statementsRun;
        return true;
    } catch (const EDatabaseError& error) {
        // A failed statement still counts as run.
        ++m_statementsRun;
        ++m_errorCount;
        if (!m_onError)
            throw;
        // Continue goes on to the next statement and Stop ends the run; either way the error count
        // makes Execute answer false.
        return m_onError(statement, error.what()) == TScriptErrorAction::Continue;
    }
}

bool TUniScript::Execute()
{
    if (m_connection == nullptr)
        throw EDatabaseError("Script has no connection");
    // Counters start over on every run.
    m_rowsAffected = 0;
    m_statementsRun = 0;
    m_errorCount = 0;
    const auto statements = Statements();
    for (std::size_t i = 0; i < statements.size(); ++i)
        if (!RunStatement(statements[i], i + 1 == statements.size()))
            break;
    return m_errorCount == 0;
}

}  // namespace corvantis
