// The main window's form manager: opens the child windows of the database tools as tabs.
#pragma once

#include "mainui/UFormManager.h"

namespace corvantis {

class TConvertFormManager : public TMDIFormManager {
public:
    using TMDIFormManager::TMDIFormManager;

    // A child window of the form the creator makes, under a tab with the caption.
    QMdiSubWindow* OpenChild(const TMDIPager::TFormCreator& createForm, const QString& caption)
    {
        return Pager().OpenChild(createForm, caption);
    }
};

// TODO(#17): the SQL windows of either side open here ("Source " / "Target " + provider + ": Query").
class TDBConvertFormManager : public TConvertFormManager {
public:
    using TConvertFormManager::TConvertFormManager;
};

}  // namespace corvantis
