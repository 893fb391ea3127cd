/*
 * Shows log text in a read-only, unwrapped, fixed-pitch editor with Copy and Close buttons; each
 * SetLogText call replaces the whole text and jumps to the end, so the newest lines are in view.
 */
#include "periphery/ULogViewerDlg.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace corvantis {

TLogViewerDlg::TLogViewerDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("LogViewerDlg");
    setWindowTitle("Log");
    m_memLog = new QPlainTextEdit(this);
    m_memLog->setObjectName("memLog");
    m_memLog->setReadOnly(true);
    m_memLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    constexpr int kTabColumns = 4;
    // Tab stops fall every four space widths of the fixed font, so a tab after "ab" advances to
    // column 4.
    m_memLog->setTabStopDistance(m_memLog->fontMetrics().horizontalAdvance(QString(kTabColumns, ' ')));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* copy = buttons->addButton("Copy", QDialogButtonBox::ActionRole);
    copy->setObjectName("btnCopy");
    buttons->button(QDialogButtonBox::Close)->setObjectName("btnClose");
    // Copy puts the whole log on the clipboard, whatever is selected.
    connect(copy, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(m_memLog->toPlainText()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_memLog);
    layout->addWidget(buttons);
    resize(820, 480);
}

void TLogViewerDlg::SetLogText(const QString& text)
{
    QString lines = text;
    // CR LF pairs become LF before display; lines already ending in LF pass through unchanged.
    lines.replace("\r\n", "\n");
    m_memLog->setPlainText(lines);
    // Set after the text, so the maximum already reflects the new length.
    m_memLog->verticalScrollBar()->setValue(m_memLog->verticalScrollBar()->maximum());
}

}  // namespace corvantis
