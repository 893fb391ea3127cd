// The session manager of the desktop program: asks to save a changed session and saves it through
// the "Save Session" dialog.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace corvantis {

class TConvertSession;

// What "Save && Make Batch File" opens once the session file exists: the batch-file dialog with
// the session file filled in. Installed by the batch-file code.
using TMakeBatchFileHook = std::function<void(QWidget* parent, const std::string& sessionFileName)>;

class TSessionManager {
public:
    // True when the session is not blank, differs from its file (a session never saved differs)
    // and the user answers Yes to "Save changed session now?".
    bool AskSave(TConvertSession& session, QWidget* parent);
    // Shows the save dialog and saves on OK; answers whether the session's file exists afterwards.
    bool SaveAs(TConvertSession& session, QWidget* parent);
    // Whether the session's values equal those of its file (false without a file).
    static bool SameAsFile(TConvertSession& session);

    void SetMakeBatchFileHook(TMakeBatchFileHook hook) { m_makeBatchFile = std::move(hook); }

private:
    TMakeBatchFileHook m_makeBatchFile;
};

// The program's one session manager.
TSessionManager& SessionManager();

}  // namespace corvantis
