#include "periphery/USqlViewer.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QFontDatabase>

namespace corvantis {

// Builds a read-only QScintilla viewer with an SQL lexer in the system fixed font and word wrap.
QsciScintilla* NewSqlViewer(QWidget* parent, const char* objectName)
{
    auto* viewer = new QsciScintilla(parent);
    viewer->setObjectName(objectName);
    auto* lexer = new QsciLexerSQL(viewer);
    const QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    lexer->setDefaultFont(font);
    lexer->setFont(font);
    viewer->setLexer(lexer);
    viewer->setReadOnly(true);
    viewer->setWrapMode(QsciScintilla::WrapWord);
    // Margin 1 at zero width is hidden.
    viewer->setMarginWidth(1, 0);
    return viewer;
}

void SetSqlText(QsciScintilla& viewer, const QString& text)
{
    QString lines = text;
    lines.replace("\r\n", "\n");
    // Read-only is lifted only around the replacement and set again right after.
    viewer.setReadOnly(false);
    viewer.setText(lines);
    viewer.setReadOnly(true);
}

}  // namespace corvantis
