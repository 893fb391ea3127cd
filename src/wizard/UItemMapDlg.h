// The item-map page of the many-to-many wizard: which source table goes into which destination table.
#pragma once

#include "wizard/UWizardDlg.h"

namespace corvantis {

// grdTables (columns "Include", "Source Item", "Destination Item", "Fields", hidden "Result" and
// "Rows"), btnSelectAll, btnSelectNone. The wizard creates it itself.
class TItemMapDlg : public TWizardDlg {
    Q_OBJECT
public:
    TItemMapDlg();
};

}  // namespace corvantis
