// The substitution values of an SQL window's text: "DEFINE name=value" lines, and "&&name"
// placeholders replaced by them before the text runs.
#pragma once

#include <QString>
#include <QStringList>

namespace corvantis {

class TDefinedValuesParser {
public:
    // Collects the definitions of every DEFINE line (earlier ones win for a name).
    void Parse(const QStringList& lines);
    // "DEFINE", then one "name=value" entry per word of the DEFINE lines.
    const QStringList& Definitions() const { return m_definitions; }
    // Every "&&name" whose name is defined becomes its value.
    QString Substitute(const QString& text) const;
    // The text without its DEFINE lines: they are for this window, never for the server.
    static QString WithoutDefineLines(const QString& text);
    // The "&name" macros still in the text (outside quotes and comments), each once, in order.
    static QStringList Macros(const QString& text);
    // Every "&name" of that name outside quotes and comments becomes value.
    static QString SetMacro(const QString& text, const QString& name, const QString& value);

private:
    QString Value(const QString& name, bool& found) const;

    QStringList m_definitions;
};

}  // namespace corvantis
