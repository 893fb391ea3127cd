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

class TDBObjectFactory;
class TSqlForm;

// The main window's manager: SQL windows of either side.
class TDBConvertFormManager : public TConvertFormManager {
public:
    using TConvertFormManager::TConvertFormManager;

    // A new SQL window on the factory's database (not owned) under a tab of that caption; null
    // (after the "System Error" message) when it cannot be made.
    TSqlForm* OpenSqlForm(TDBObjectFactory& factory, const QString& caption);
};

}  // namespace corvantis
