/*
 * Decides whether a conversion session needs saving and saves it through the "Save Session"
 * dialog. SameAsFile loads the session's file again and compares it with the session in memory,
 * and AskSave asks only when they differ. SaveAs writes the file and, on request, passes it to the
 * batch-file hook installed by SetMakeBatchFileHook.
 */
#include "app/ui/USessionManager.h"

#include "app/UConvertSession.h"
#include "app/ui/USessionSaveDlg.h"
#include "base/ULog.h"
#include "base/UStrUtils.h"
#include "options/UConvertSessionObjectFactory.h"
#include "options/UProcessObjects.h"
#include "periphery/UMessageDlg.h"

#include <QFileInfo>
#include <QMessageBox>

namespace corvantis {

// The function-local static is created on the first call, and every call returns that same
// manager.
TSessionManager& SessionManager()
{
    static TSessionManager manager;
    return manager;
}

bool TSessionManager::SameAsFile(TConvertSession& session)
{
    if (session.FileName().empty() || !QFileInfo::exists(QString::fromStdString(session.FileName())))
        return false;
    // The file is read again from disk. A file that loads as some other object makes the cast
    // yield null, and the session then counts as changed.
    std::unique_ptr<TObject> loaded = SessionObjectFactory().LoadSession(session.FileName());
    const auto* other = dynamic_cast<const TConvertSession*>(loaded.get());
    return other && session.SameAs(*other);
}

bool TSessionManager::AskSave(TConvertSession& session, QWidget* parent)
{
    // A blank or unchanged session never brings up the question.
    if (session.IsBlank() || SameAsFile(session))
        return false;
    // A session never saved shows its description, since it has no file name.
    const std::string description = session.FileName().empty() ? session.GetDescription() : session.FileName();
    QMessageBox box(QMessageBox::Question, "Corvantis",
                    QString::fromStdString("Save changed session now?\r\n" + description),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName("AskSaveDlg");
    return box.exec() == QMessageBox::Yes;
}

bool TSessionManager::SaveAs(TConvertSession& session, QWidget* parent)
{
    TSessionSaveDlg dialog(QString::fromStdString(session.GetDescription()), session.Setting(), parent);
    dialog.SetFileName(QString::fromStdString(session.FileName()));
    if (dialog.exec() == QDialog::Accepted) {
        const std::string fileName = dialog.FileName().toStdString();
        session.SaveToFile(fileName);
        LogInfo("Session saved: " + fileName);
        // The hook runs only when the file named in the dialog exists after saving.
        if (dialog.BatchRequested() && QFileInfo::exists(dialog.FileName())) {
            if (m_makeBatchFile)
                m_makeBatchFile(parent, fileName);
            else
                ShowMessageDlg(parent, QMessageBox::Information, "Making batch files is not available in this build.");
        }
    }
    // Checks the session's own file name rather than the dialog's. A cancelled dialog therefore
    // still answers true when the session already had an existing file.
    return !session.FileName().empty() && QFileInfo::exists(QString::fromStdString(session.FileName()));
}

}  // namespace corvantis
