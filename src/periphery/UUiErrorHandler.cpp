/*
 * Reports an error by logging it, showing it in a critical box renamed ErrorMessageDlg that does
 * not block, and clearing the error memory log when one exists; RunGuarded sends every escaping
 * exception, standard or not, here.
 */
#include "periphery/UUiErrorHandler.h"

#include "base/ULog.h"
#include "periphery/UMessageDlg.h"

#include <exception>

namespace corvantis {

void HandleUiError(QWidget* parent, const QString& message)
{
    LogError(message.toStdString());
    QMessageBox* box = ShowMessageDlg(parent, QMessageBox::Critical, message);
    box->setObjectName("ErrorMessageDlg");
    if (TMemoryLogAppender* errorLog = ErrorLog())
        errorLog->Clear();
}

void RunGuarded(QWidget* parent, const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        HandleUiError(parent, QString::fromStdString(e.what()));
    } catch (...) {
        HandleUiError(parent, "Unknown error.");
    }
}

}  // namespace corvantis
