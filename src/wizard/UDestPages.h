// The destination pages of the wizards: one table with its load type and field map, or a schema.
#pragma once

#include "wizard/UWizardDlg.h"

namespace corvantis {

// "Dest" page of a table: cbbDestSchema, cbbDestTable, btnNewTable, btnRefreshTables, cbbLoadType,
// cbbUpdateKey (hidden at first), and the "Columns Map" grdFields with btnSelectAll, btnSelectNone.
class TSetTableDlg : public TWizardDlg {
    Q_OBJECT
public:
    TSetTableDlg();
};

// "DestSet" page of a table set: cbbDestSchema, grdTableList, rgConvertType ("Import Type").
class TSelectDestDBSchemaDlg : public TWizardDlg {
    Q_OBJECT
public:
    TSelectDestDBSchemaDlg();
};

}  // namespace corvantis
