/*
 * Finds where a quoted string, quoted identifier, comment or dollar-quoted body that begins at a
 * given offset ends, following PostgreSQL or MySQL rules, so that callers can step over text whose
 * contents must not be scanned. Each small helper returns an offset one past the token, or the
 * text size when the token has no end. ScanSqlToken picks the helper from the character at the
 * offset and the dialect. FirstSqlKeyword calls it with PostgreSQL rules to step over leading
 * comments before it reads a word.
 */
#include "db/UUniSqlLexer.h"

#include <cctype>

namespace corvantis {

namespace {

// Scanning starts after the opening quote. A doubled quote is kept inside the token. Example: for
// 'it''s' (seven characters), the pair at offsets 3 and 4 is skipped and the result is 7.
std::size_t QuotedEnd(std::string_view text, std::size_t pos, char quote, bool backslashEscapes)
{
    std::size_t i = pos + 1;
    while (i < text.size()) {
        const char c = text[i];
        if (backslashEscapes && c == '\\') {
            // A backslash escapes the next character whatever it is. A backslash at the very end
            // pushes i past the size, so the loop stops and the token counts as unterminated.
            i += 2;
            continue;
        }
        if (c == quote) {
            if (i + 1 < text.size() && text[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return text.size();
}

std::size_t LineEnd(std::string_view text, std::size_t pos)
{
    // The newline belongs to the comment, so the next scan starts on the following line.
    const auto newline = text.find('\n', pos);
    return newline == std::string_view::npos ? text.size() : newline + 1;
}

std::size_t BlockCommentEnd(std::string_view text, std::size_t pos, bool nested)
{
    int depth = 1;
    std::size_t i = pos + 2;
    while (i + 1 < text.size()) {
        if (text[i] == '*' && text[i + 1] == '/') {
            i += 2;
            if (--depth == 0)
                return i;
            continue;
        }
        if (nested && text[i] == '/' && text[i + 1] == '*') {
            ++depth;
            i += 2;
            continue;
        }
        ++i;
    }
    return text.size();
}

// "$tag$" at pos: its length, or 0 when pos starts no dollar quote.
std::size_t DollarTagLength(std::string_view text, std::size_t pos)
{
    // A "$" that follows an identifier character continues that identifier and does not open a
    // quote.
    if (pos > 0 && IsSqlIdentifierChar(text[pos - 1]))
        return 0;
    std::size_t i = pos + 1;
    // "$" followed by a digit is a positional parameter such as $1, not a tag.
    if (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        return 0;
    // The tag may be empty: "$$" gives 2, and "$fn$" gives 4.
    while (i < text.size() && IsSqlIdentifierChar(text[i]) && text[i] != '$')
        ++i;
    if (i < text.size() && text[i] == '$')
        return i + 1 - pos;
    return 0;
}

}  // namespace

bool IsSqlIdentifierChar(char c)
{
    // Bytes of 0x80 and above count as identifier characters, so non-ASCII letters in names are
    // not split.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

TSqlToken ScanSqlToken(std::string_view text, std::size_t pos, TProviderKind dialect)
{
    const bool mysql = dialect == TProviderKind::MySQL;
    // pos must be less than text.size().
    const char c = text[pos];
    const char next = pos + 1 < text.size() ? text[pos + 1] : '\0';
    switch (c) {
    case '\'': {
        // The quote counts as an E'...' escape string only when the E stands alone. In name'x',
        // the E is the end of a word, so backslashes stay plain.
        const bool escapeString = pos > 0 && (text[pos - 1] == 'E' || text[pos - 1] == 'e') &&
                                  (pos < 2 || !IsSqlIdentifierChar(text[pos - 2]));
        return {TSqlTokenKind::String, QuotedEnd(text, pos, '\'', mysql || escapeString)};
    }
    case '"':
        return {mysql ? TSqlTokenKind::String : TSqlTokenKind::Identifier, QuotedEnd(text, pos, '"', mysql)};
    case '`':
        if (mysql)
            return {TSqlTokenKind::Identifier, QuotedEnd(text, pos, '`', false)};
        break;
    case '-':
        if (next == '-') {
            // A blank stands in for the missing character, so "--" at the very end still counts as
            // a MySQL comment.
            const char after = pos + 2 < text.size() ? text[pos + 2] : ' ';
            // MySQL needs a blank or control character after "--", so in 5--2 that dialect sees
            // two minus signs.
            if (!mysql || static_cast<unsigned char>(after) <= ' ')
                return {TSqlTokenKind::Comment, LineEnd(text, pos)};
        }
        break;
    case '#':
        if (mysql)
            return {TSqlTokenKind::Comment, LineEnd(text, pos)};
        break;
    case '/':
        if (next == '*')
            return {TSqlTokenKind::Comment, BlockCommentEnd(text, pos, !mysql)};
        break;
    case '$':
        if (!mysql) {
            if (const std::size_t tagLength = DollarTagLength(text, pos)) {
                const std::string_view tag = text.substr(pos, tagLength);
                // The closing tag must be the same text as the opening one. The end includes the
                // closing tag.
                const auto close = text.find(tag, pos + tagLength);
                return {TSqlTokenKind::DollarQuoted, close == std::string_view::npos ? text.size() : close + tagLength};
            }
        }
        break;
    default: break;
    }
    // None with end 0 means nothing special starts here, and the caller handles the character
    // itself.
    return {};
}

std::string FirstSqlKeyword(std::string_view statement)
{
    std::size_t i = 0;
    while (i < statement.size()) {
        // Blanks and opening brackets are skipped, so "(SELECT ..." yields "select".
        if (static_cast<unsigned char>(statement[i]) <= ' ' || statement[i] == '(') {
            ++i;
            continue;
        }
        // When no comment starts at i, scanning stops. A leading quote or any other non-letter
        // then gives an empty keyword.
        const auto token = ScanSqlToken(statement, i, TProviderKind::PostgreSQL);
        if (token.kind != TSqlTokenKind::Comment)
            break;
        i = token.end;
    }
    std::size_t end = i;
    std::string keyword;
    while (end < statement.size() && std::isalpha(static_cast<unsigned char>(statement[end])))
        keyword += static_cast<char>(std::tolower(static_cast<unsigned char>(statement[end++])));
    return keyword;
}

}  // namespace corvantis
