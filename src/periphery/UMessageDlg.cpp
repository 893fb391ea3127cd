/*
 * Creates a self-deleting OK message box with selectable text; with a parent it opens modal to
 * that window through open(), without one it shows application-modal, and either way it returns at
 * once.
 */
#include "periphery/UMessageDlg.h"

namespace corvantis {

QMessageBox* ShowMessageDlg(QWidget* parent, QMessageBox::Icon icon, const QString& text, const QString& title)
{
    auto* box = new QMessageBox(icon, title, text, QMessageBox::Ok, parent);
    box->setObjectName("MessageDlg");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (parent) {
        box->open();
    } else {
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
    }
    return box;
}

}  // namespace corvantis
