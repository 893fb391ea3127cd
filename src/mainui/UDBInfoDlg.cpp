/*
 * Builds the database information dialog: a read-only memo with the type and server version of
 * each connected side, a Copy button and a Close button. The text is rebuilt in showEvent each
 * time the dialog appears, so a side that connects or disconnects between showings is reflected.
 * Copy puts that text on the clipboard through a second, hidden memo.
 */
#include "mainui/UDBInfoDlg.h"

#include "db/UUniConnection.h"
#include "logon/UDBObjectFactory.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace corvantis {

TDBInfoDlg::TDBInfoDlg(TDBObjectFactory& source, TDBObjectFactory& target, QWidget* parent)
    : QDialog(parent), m_source(source), m_target(target), m_memInfo(new QPlainTextEdit(this)),
      m_memHide(new QPlainTextEdit(this))
{
    setObjectName("DBInfoDlg");
    setWindowTitle("Database Information");
    resize(460, 300);
    m_memInfo->setObjectName("memInfo");
    m_memInfo->setReadOnly(true);
    m_memHide->setObjectName("memHide");
    m_memHide->hide();
    auto* copy = new QPushButton("Copy", this);
    copy->setObjectName("btnCopy");
    auto* close = new QPushButton("Close", this);
    close->setObjectName("btnClose");
    // Enter closes the dialog rather than copying.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(copy, &QPushButton::clicked, this, [this] {
        // Through the hidden memo: the shown one keeps its cursor and selection.
        m_memHide->setPlainText(m_memInfo->toPlainText());
        m_memHide->selectAll();
        m_memHide->copy();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(copy);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_memInfo, 1);
    layout->addWidget(m_memHide);
    layout->addLayout(buttons);
}

void TDBInfoDlg::showEvent(QShowEvent* event)
{
    Fill();
    QDialog::showEvent(event);
}

void TDBInfoDlg::Fill()
{
    // The server version is kept by the client libraries since logon: nothing here asks a server.
    QString text;
    // Source first, then target; a side that is not connected adds nothing, so with neither
    // connected the memo is empty.
    const struct {
        const char* header;
        TDBObjectFactory& factory;
    } sides[] = {{"[Source DB]", m_source}, {"[Target DB]", m_target}};
    for (const auto& side : sides) {
        const TUniConnection& connection = side.factory.GetConnection();
        if (!connection.Connected())
            continue;
        // Lines end in CRLF and each side is followed by a blank line: header, "DB Type: ...",
        // "Version: ...", then an empty line.
        text += QString(side.header) + "\r\n";
        text += "DB Type: " + QString::fromStdString(side.factory.GetTypeName()) + "\r\n" +
                "Version: " + QString::fromStdString(connection.ServerVersion()) + "\r\n";
        text += "\r\n";
    }
    m_memInfo->setPlainText(text);
}

QString TDBInfoDlg::InfoText() const { return m_memInfo->toPlainText(); }

}  // namespace corvantis
