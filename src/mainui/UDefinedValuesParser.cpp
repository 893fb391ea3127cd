/*
 * Turns the DEFINE lines of SQL text into name=value entries and rewrites text with them. Parse
 * fills the list and Substitute replaces "&&name" placeholders from it; the static helpers strip
 * DEFINE lines or find and set single-ampersand macros. Macros and SetMacro share one scanner,
 * ForEachMacro, so both skip the same quoted and commented spans.
 */
#include "mainui/UDefinedValuesParser.h"

#include <QRegularExpression>

#include <functional>

namespace corvantis {

namespace {

// The words of a DEFINE line: split at white space, a double-quoted part is one word without its quotes.
QStringList Words(const QString& text)
{
    // Example: DEFINE a=1 "b=x y" gives "DEFINE", "a=1" and "b=x y"; a pair of empty quotes gives
    // an empty word, because any records that quotes were seen.
    QStringList words;
    QString word;
    bool quoted = false;
    bool any = false;
    for (const QChar c : text) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c.isSpace() && !quoted) {
            if (any || !word.isEmpty())
                words.append(word);
            word.clear();
            any = false;
        } else {
            word += c;
        }
    }
    if (any || !word.isEmpty())
        words.append(word);
    return words;
}

// Calls found(start, length, name) for every "&name" outside quotes and comments.
void ForEachMacro(const QString& text, const std::function<void(qsizetype, qsizetype, const QString&)>& found)
{
    const auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == '_'; };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // An unclosed quote or block comment hides the rest of the text; after a block comment i
        // lands on its closing '/', and the loop's step moves past it.
        if (c == '\'' || c == '"' || c == '`') {
            const qsizetype end = text.indexOf(c, i + 1);
            i = end < 0 ? text.size() : end;
        } else if (c == '-' && text.mid(i, 2) == "--") {
            const qsizetype end = text.indexOf('\n', i);
            i = end < 0 ? text.size() : end;
        } else if (c == '/' && text.mid(i, 2) == "/*") {
            const qsizetype end = text.indexOf("*/", i + 2);
            i = end < 0 ? text.size() : end + 1;
        } else if (c == '&' && i + 1 < text.size() && isNameChar(text[i + 1]) && (i == 0 || text[i - 1] != '&')) {
            qsizetype end = i + 1;
            while (end < text.size() && isNameChar(text[end]))
                ++end;
            found(i, end - i, text.mid(i + 1, end - i - 1));
            // Resumes after the name; for "&ab," found gets start 0, length 3 and the name "ab".
            i = end - 1;
        }
    }
}

}  // namespace

void TDefinedValuesParser::Parse(const QStringList& lines)
{
    // Not anchored: DEFINE anywhere in a line starts a definition, and .* takes the rest of the
    // line, so each line gives at most one.
    static const QRegularExpression define("DEFINE.*");
    m_definitions.clear();
    for (const QString& line : lines) {
        for (auto match = define.globalMatch(line); match.hasNext();) {
            QString definition = match.next().captured(0);
            definition.replace(" =", "=").replace("= ", "=");
            // "a = 1" becomes "a=1" even with several blanks around the sign.
            definition.replace(QRegularExpression("\\s*=\\s*"), "=");
            m_definitions.append(Words(definition));
        }
    }
}

QString TDefinedValuesParser::Value(const QString& name, bool& found) const
{
    for (const QString& entry : m_definitions) {
        const qsizetype equals = entry.indexOf('=');
        // The first entry with that name wins; entries without '=' or starting with it, like the
        // "DEFINE" word, never match.
        if (equals > 0 && entry.left(equals) == name) {
            found = true;
            return entry.mid(equals + 1);
        }
    }
    found = false;
    return {};
}

QString TDefinedValuesParser::Substitute(const QString& text) const
{
    if (m_definitions.isEmpty())
        return text;
    static const QRegularExpression placeholder("&&([\\d|\\w]+)");
    QString result = text;
    // Names come from the original text while replacements go into the copy, so a value that
    // contains "&&" is not expanded again.
    for (auto match = placeholder.globalMatch(text); match.hasNext();) {
        const QString name = match.next().captured(1);
        bool found = false;
        const QString value = Value(name, found);
        if (found)
            result.replace("&&" + name, value);
    }
    return result;
}

QString TDefinedValuesParser::WithoutDefineLines(const QString& text)
{
    // Removes the line together with its newline; leading blanks are allowed, and \b keeps a word
    // like DEFINED from matching.
    static const QRegularExpression defineLine("^[ \\t]*DEFINE\\b[^\\n]*(\\n|$)", QRegularExpression::MultilineOption);
    QString result = text;
    return result.remove(defineLine);
}

QStringList TDefinedValuesParser::Macros(const QString& text)
{
    QStringList names;
    ForEachMacro(text, [&](qsizetype, qsizetype, const QString& name) {
        if (!names.contains(name))
            names.append(name);
    });
    return names;
}

QString TDefinedValuesParser::SetMacro(const QString& text, const QString& name, const QString& value)
{
    QString result;
    qsizetype copied = 0;
    // The text between matches is copied unchanged; with no match, copied stays 0 and the whole
    // text comes back.
    ForEachMacro(text, [&](qsizetype start, qsizetype length, const QString& found) {
        if (found != name)
            return;
        result += text.mid(copied, start - copied) + value;
        copied = start + length;
    });
    return result + text.mid(copied);
}

}  // namespace corvantis
