/*
 * Masks password literals in SQL for the debug log and runs SQL texts through a TUniScript.
 * MaskSqlSecrets copies the text through, taking whole quoted literals at once so words inside
 * them are left alone, and replaces the literal after each PASSWORD or IDENTIFIED BY keyword.
 * Execute logs the masked text, points the script at the executor's connection and installs an
 * error handler that throws, so the first failing statement ends the run.
 */
#include "db/UUniSqlExecutor.h"

#include "base/UErrors.h"
#include "base/ULog.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"

#include <cctype>

namespace corvantis {

namespace {

constexpr std::string_view kMask = "'******'";
// Lowercase, since MatchWord compares against the lowered text; the blank in "identified by"
// matches any run of whitespace, so IDENTIFIED followed by a newline and BY still matches.
constexpr std::string_view kSecretWords[] = {"password", "identified by"};

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Matches word (blanks inside it stand for any run of blanks) at position; answers its end.
bool MatchWord(std::string_view text, std::size_t position, std::string_view word, std::size_t& end)
{
    // Both ends must sit at word boundaries: "mypassword" and "password_hash" do not match.
    if (position > 0 && IsWordChar(text[position - 1]))
        return false;
    std::size_t i = position;
    for (const char c : word) {
        if (c == ' ') {
            if (i >= text.size() || !std::isspace(static_cast<unsigned char>(text[i])))
                return false;
            while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
                ++i;
            continue;
        }
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != c)
            return false;
        ++i;
    }
    if (i < text.size() && IsWordChar(text[i]))
        return false;
    end = i;
    return true;
}

// End of the quoted literal starting at position (one past the closing quote); doubled quotes
// and backslash escapes stay inside it. npos for a literal that does not close.
std::size_t LiteralEnd(std::string_view text, std::size_t position)
{
    const char quote = text[position];
    for (std::size_t i = position + 1; i < text.size(); ++i) {
        // A backslash takes the next byte with it, and a doubled quote stays inside: 'it''s' ends
        // after its last quote.
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == quote) {
            if (i + 1 < text.size() && text[i + 1] == quote)
                ++i;
            else
                return i + 1;
        }
    }
    return std::string_view::npos;
}

}  // namespace

std::string MaskSqlSecrets(std::string_view sqlText)
{
    std::string masked;
    std::size_t i = 0;
    while (i < sqlText.size()) {
        std::size_t wordEnd = 0;
        bool matched = false;
        for (const std::string_view word : kSecretWords)
            matched = matched || MatchWord(sqlText, i, word, wordEnd);
        if (!matched) {
            // Whole literals are copied at once so a keyword inside a string or quoted name, as in
            // 'my password', is not masked.
            const bool quoted = sqlText[i] == '\'' || sqlText[i] == '"' || sqlText[i] == '`';
            const std::size_t end = quoted ? LiteralEnd(sqlText, i) : i + 1;
            const std::size_t stop = end == std::string_view::npos ? sqlText.size() : end;
            masked += sqlText.substr(i, stop - i);
            i = stop;
            continue;
        }
        // PASSWORD 'x', PASSWORD = 'x', PASSWORD('x'), IDENTIFIED BY 'x'
        std::size_t literal = wordEnd;
        auto skipBlanks = [&] {
            while (literal < sqlText.size() && std::isspace(static_cast<unsigned char>(sqlText[literal])))
                ++literal;
        };
        skipBlanks();
        // PASSWORD = 'x' becomes PASSWORD = '******'; with PASSWORD('x') the closing bracket is
        // copied on a later pass.
        if (literal < sqlText.size() && (sqlText[literal] == '=' || sqlText[literal] == '(')) {
            ++literal;
            skipBlanks();
        }
        masked += sqlText.substr(i, literal - i);
        i = literal;
        // With no quoted literal after the keyword, as for a column named password, the text is
        // kept and scanning goes on past the keyword and any = or (.
        if (literal < sqlText.size() && (sqlText[literal] == '\'' || sqlText[literal] == '"')) {
            const std::size_t end = LiteralEnd(sqlText, literal);
            masked += kMask;
            i = end == std::string_view::npos ? sqlText.size() : end;
        }
    }
    return masked;
}

bool TUniSqlExecutor::Execute(const std::string& sqlText)
{
    LogDebug(MaskSqlSecrets(sqlText));
    if (!m_connection)
        throw EConvertError("TUniSqlExecutor.Execute Error: no connection.");
    m_success = true;
    m_script.SetConnection(m_connection);
    m_script.SetSQL(sqlText);
    // The throw leaves through TUniScript::Execute, so a failure reaches the caller as
    // EConvertError and the DBF reconnect below is skipped.
    m_script.SetOnError([this](const TScriptStatement&, const std::string& message) -> TScriptErrorAction {
        m_success = false;
        throw EConvertError(message);
    });
    m_script.Execute();
    if (m_connection->ProviderName() == "DBF") {
        m_connection->Disconnect();
        m_connection->Connect();
    }
    return m_success;
}

}  // namespace corvantis
