/*
 * Builds the "Sql Message" dialog: a selectable black label for the message sits above an SQL
 * viewer made by NewSqlViewer, with a Close button below them. SetMessage and SetSql fill the two
 * parts, and Message and Sql read them back.
 */
#include "mainui/USqlMessageForm.h"

#include "periphery/USqlViewer.h"

#include <Qsci/qsciscintilla.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvantis {

TSqlMessageForm::TSqlMessageForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("SqlMessageForm");
    setWindowTitle("Sql Message");
    m_txtMessage = new QLabel(this);
    m_txtMessage->setObjectName("txtMessage");
    m_txtMessage->setStyleSheet("color: black;");
    m_txtMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The viewer takes all the extra height, because it is added to the layout with a stretch of
    // 1.
    m_edtSql = NewSqlViewer(this, "edtSql");

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* close = buttons->button(QDialogButtonBox::Close);
    close->setObjectName("btnClose");
    close->setText("Close");
    // Close emits rejected, so the dialog ends as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_txtMessage);
    layout->addWidget(m_edtSql, 1);
    layout->addWidget(buttons);
    resize(640, 360);
}

void TSqlMessageForm::SetMessage(const QString& message) { m_txtMessage->setText(message); }

void TSqlMessageForm::SetSql(const QString& sql) { SetSqlText(*m_edtSql, sql); }

QString TSqlMessageForm::Message() const { return m_txtMessage->text(); }

QString TSqlMessageForm::Sql() const { return m_edtSql->text(); }

}  // namespace corvantis
