/*
 * Builds the small widgets the task dialogs share: an OK/Cancel box tied to a dialog's accept and
 * reject, a Yes/No question that runs a callback after Yes without blocking its caller, and a line
 * edit with a browse button. Each widget is created with a parent, so Qt's parent ownership frees
 * it; the question box also deletes itself when it closes.
 */
#include "app/ui/UTaskDialogs.h"

#include "periphery/UMessageDlg.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>

namespace corvantis {

QDialogButtonBox* NewOkCancelButtons(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("btnOK");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("btnCancel");
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// onYes is moved into the lambda, so it lives as long as the box and can still run after the
// caller has returned.
QMessageBox* AskQuestion(QWidget* parent, const QString& text, std::function<void()> onYes)
{
    auto* box = new QMessageBox(QMessageBox::Question, kProgramTitle, text, QMessageBox::Yes | QMessageBox::No, parent);
    box->setObjectName("QuestionDlg");
    box->setAttribute(Qt::WA_DeleteOnClose);
    // With No as the default button, pressing Enter does not confirm.
    box->setDefaultButton(QMessageBox::No);
    // finished fires however the box closes, including Escape, so comparing the clicked button to
    // Yes limits onYes to an explicit Yes.
    QObject::connect(box, &QMessageBox::finished, box, [box, onYes = std::move(onYes)](int) {
        if (box->clickedButton() == box->button(QMessageBox::Yes))
            onYes();
    });
    // open() shows the box window-modal and returns at once; WA_DeleteOnClose frees the box after
    // it is answered.
    box->open();
    return box;
}

QWidget* NewFileBox(QWidget* parent, const char* name, const QString& filter, bool save, QLineEdit** edit)
{
    auto* box = new QWidget(parent);
    auto* line = new QLineEdit(box);
    line->setObjectName(name);
    auto* browse = new QToolButton(box);
    browse->setObjectName(QString(name) + "Browse");
    browse->setText("...");
    browse->setToolTip("Choose the file");
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(line, 1);
    layout->addWidget(browse);
    // The lambda uses line as its context object, so the connection ends when line is destroyed;
    // the edit's current text is the file dialog's starting path.
    QObject::connect(browse, &QToolButton::clicked, line, [line, filter, save] {
        const QString file = save ? QFileDialog::getSaveFileName(line->window(), QString(), line->text(), filter)
                                  : QFileDialog::getOpenFileName(line->window(), QString(), line->text(), filter);
        // A cancelled file dialog returns an empty string, and the edit keeps its text.
        if (!file.isEmpty())
            line->setText(file);
    });
    // Focus given to the box, for example through a label buddy, goes to the line edit.
    box->setFocusProxy(line);
    *edit = line;
    return box;
}

}  // namespace corvantis
