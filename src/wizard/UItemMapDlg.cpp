/*
 * Builds the item-map page: a six-column item grid whose result columns start hidden, above the
 * select-all and select-none buttons.
 */
#include "wizard/UItemMapDlg.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTableWidget>

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UItemMapDlg, TItemMapDlg);

namespace {

// These indexes match the defaults in TItemMapColumnConfig; the two columns stay hidden until a
// run has results to show.
constexpr int kResultColumn = 4;
constexpr int kRowsColumn = 5;

}  // namespace

TItemMapDlg::TItemMapDlg()
{
    setObjectName("ItemMapDlg");
    QTableWidget* tables =
        NewGrid("grdTables", {"Include", "Source Item", "Destination Item", "Fields", "Result", "Rows"});
    tables->setColumnHidden(kResultColumn, true);
    tables->setColumnHidden(kRowsColumn, true);
    Body()->addWidget(tables, 1);
    Body()->addLayout(NewSelectButtons());
}

}  // namespace corvantis
