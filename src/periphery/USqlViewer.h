// A read-only SQL text with SQL highlighting in a fixed-pitch font, for windows that show statements.
#pragma once

#include <QString>

class QWidget;
class QsciScintilla;

namespace corvantis {

QsciScintilla* NewSqlViewer(QWidget* parent, const char* objectName);
void SetSqlText(QsciScintilla& viewer, const QString& text);

}  // namespace corvantis
