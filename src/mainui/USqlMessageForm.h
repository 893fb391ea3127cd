// The outcome of a statement run for the user ("Sql Message"): a message and the statements.
#pragma once

#include <QDialog>

class QLabel;
class QsciScintilla;

namespace corvantis {

class TSqlMessageForm : public QDialog {
    Q_OBJECT
public:
    explicit TSqlMessageForm(QWidget* parent = nullptr);

    void SetMessage(const QString& message);
    void SetSql(const QString& sql);
    QString Message() const;
    QString Sql() const;

private:
    QLabel* m_txtMessage = nullptr;
    QsciScintilla* m_edtSql = nullptr;
};

}  // namespace corvantis
