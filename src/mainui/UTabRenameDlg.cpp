/*
 * Builds the dialog that asks for a tab's new name: a label shows the current name, a line edit
 * starts from that name, and OK and Cancel buttons sit below. SetCurrentName fills both fields and
 * clears the result. accept and reject record the answer in m_result before the dialog closes, so
 * Result can be read after the dialog ends.
 */
#include "mainui/UTabRenameDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvantis {

TTabRenameDlg::TTabRenameDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("TabRenameDlg");
    setWindowTitle("Rename Tab Name");
    m_lblCurrentName = new QLabel(this);
    m_lblCurrentName->setObjectName("lblCurrentName");
    // A tab name containing markup is shown exactly as typed.
    m_lblCurrentName->setTextFormat(Qt::PlainText);
    m_edtNewName = new QLineEdit(this);
    m_edtNewName->setObjectName("edtNewName");
    m_edtNewName->setMinimumWidth(280);

    auto* form = new QFormLayout;
    form->addRow("Current Tab name: ", m_lblCurrentName);
    form->addRow("&New Tab name: ", m_edtNewName);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("btnOK");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("btnCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &TTabRenameDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TTabRenameDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The dialog keeps the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TTabRenameDlg::SetCurrentName(const QString& name)
{
    m_lblCurrentName->setText(name);
    m_edtNewName->setText(name);
    // The whole old name is selected, so typing replaces it.
    m_edtNewName->selectAll();
    m_edtNewName->setFocus();
    // The result is cleared, so a dialog reused for another tab does not report the previous OK.
    m_result = false;
}

QString TTabRenameDlg::NewName() const { return m_edtNewName->text(); }

void TTabRenameDlg::accept()
{
    m_result = true;
    QDialog::accept();
}

void TTabRenameDlg::reject()
{
    m_result = false;
    QDialog::reject();
}

}  // namespace corvantis
