// The session manager of the desktop program: asks to save a changed session and saves it through
// the "Save Session" dialog.
#pragma once

#include <string>

class QWidget;

namespace corvantis {

class TConvertSession;

class TSessionManager {
public:
    // True when the session is not blank, differs from its file (a session never saved differs)
    // and the user answers Yes to "Save changed session now?".
    bool AskSave(TConvertSession& session, QWidget* parent);
    // Shows the save dialog and saves on OK ("Save && Make Batch File" then opens the batch-file
    // dialog on the file); answers whether the session's file exists afterwards.
    bool SaveAs(TConvertSession& session, QWidget* parent);
    // Whether the session's values equal those of its file (false without a file).
    static bool SameAsFile(TConvertSession& session);
};

// The program's one session manager.
TSessionManager& SessionManager();

}  // namespace corvantis
