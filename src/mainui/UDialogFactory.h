// Shows the main window's small dialogs: the about box, the start dialog and the update check.
#pragma once

#include "periphery/UDesktopLinks.h"

class QWidget;

namespace corvantis {

class TAboutBox;
class TConvertSessionObjectFactory;
class TSettingsStore;
class TStartTaskDlg;

class TDialogFactory {
public:
    // Neither is owned.
    TDialogFactory(TSettingsStore& store, const TConvertSessionObjectFactory& sessions, TDesktopLinks links);

    // Each dialog is opened modal to parent's window and frees itself when it closes.
    TAboutBox* ShowAbout(QWidget* parent) const;
    TStartTaskDlg* ShowStartTask(QWidget* parent) const;
    // Opens the configured update page in the browser (the user asked for it).
    void CheckUpdate(QWidget* parent) const;

    const TDesktopLinks& Links() const { return m_links; }

private:
    TSettingsStore& m_store;
    const TConvertSessionObjectFactory& m_sessions;
    TDesktopLinks m_links;
};

}  // namespace corvantis
