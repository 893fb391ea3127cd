// The source pages of the wizards: a table, a query, or a set of tables of one schema.
#pragma once

#include "wizard/UWizardDlg.h"

namespace corvantis {

// "Source" page of a table: cbbSourceSchema, chkShowViews, cbbSourceTable, grdData.
class TOpenTableDlg : public TWizardDlg {
    Q_OBJECT
public:
    TOpenTableDlg();
};

// "Source" page of a query: edtSql (SQL editor), tbWrap, btnGetFields, grdData.
class TOpenQueryDlg : public TWizardDlg {
    Q_OBJECT
public:
    TOpenQueryDlg();
};

// "SourceSet" page of a table set: cbbSourceSchema, chkShowViews, grdTableList, btnSelectAll, btnSelectNone.
class TSelectSourceDBSchemaDlg : public TWizardDlg {
    Q_OBJECT
public:
    TSelectSourceDBSchemaDlg();
};

// The note under a grid of sample rows.
inline constexpr const char* kMaxShowNote = "Max show 10 records in this grid";

}  // namespace corvantis
