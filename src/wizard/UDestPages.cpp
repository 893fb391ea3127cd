/*
 * Builds the two destination pages registered with the class creator. The single-table page has
 * schema, table, load type, a hidden update key and a columns-map grid. The schema page has a
 * table list and an import-type radio group. Controls get fixed object names, which a view's event
 * registry uses in its "<objectName>.<event>" entries.
 */
#include "wizard/UDestPages.h"

#include "wizard/URadioGroup.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>

namespace corvantis {

CORVANTIS_REGISTER_CLASS(USetTableDlg, TSetTableDlg);
CORVANTIS_REGISTER_CLASS(USelectDestDBSchemaDlg, TSelectDestDBSchemaDlg);

namespace {

QToolButton* NewSpeedButton(const char* name, const QString& hint, QStyle::StandardPixmap icon, QWidget* owner)
{
    // The tool button is icon-only, so the hint serves as both tooltip and accessible name.
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(owner->style()->standardIcon(icon));
    button->setAccessibleName(hint);
    return button;
}

QComboBox* AddDestSchemaRow(QFormLayout* rows)
{
    // Shared by both pages, so each has a schema drop-down under the same object name.
    QComboBox* schema = TWizardDlg::NewDropDown("cbbDestSchema");
    auto* label = new QLabel("Schema");
    label->setObjectName("lblDestSchema");
    label->setBuddy(schema);
    rows->addRow(label, schema);
    return schema;
}

}  // namespace

TSetTableDlg::TSetTableDlg()
{
    setObjectName("SetTableDlg");
    QFormLayout* rows = AddFormRows();
    AddDestSchemaRow(rows);

    QComboBox* table = NewDropDown("cbbDestTable");
    auto* tableLine = new QHBoxLayout;
    tableLine->addWidget(table, 1);
    tableLine->addWidget(NewSpeedButton("btnNewTable", "Create New Table", QStyle::SP_FileDialogNewFolder, this));
    tableLine->addWidget(NewSpeedButton("btnRefreshTables", "Refresh Tables", QStyle::SP_BrowserReload, this));
    rows->addRow(NewLabel("lblDestTable", "Table", table), tableLine);

    QComboBox* loadType = NewDropDown("cbbLoadType");
    // The list order sets the drop-down's indices. "Append" comes first, matching what the table
    // controller shows for an empty load type.
    loadType->addItems({"Append", "Replace", "Update", "Upsert"});
    rows->addRow(NewLabel("lblLoadType", "Load Type ", loadType), loadType);

    QComboBox* updateKey = NewDropDown("cbbUpdateKey");
    QLabel* keyLabel = NewLabel("lblUpdateKey", "Update Key", updateKey);
    rows->addRow(keyLabel, updateKey);
    // Label and drop-down are hidden together so the form row leaves no lone label.
    keyLabel->hide();
    updateKey->hide();

    auto* map = new QGroupBox("Columns Map");
    map->setObjectName("gbColumnsMap");
    auto* mapLayout = new QVBoxLayout(map);
    QTableWidget* fields =
        NewGrid("grdFields", {"Include", "File Column", "Table Field", "Date/Number Format", "NULLIF"});
    // Stretch 1 gives the grid the spare height inside the group box, which in turn takes the
    // spare height of the page body.
    mapLayout->addWidget(fields, 1);
    mapLayout->addLayout(NewSelectButtons());
    Body()->addWidget(map, 1);
}

TSelectDestDBSchemaDlg::TSelectDestDBSchemaDlg()
{
    setObjectName("SelectDestDBSchemaDlg");
    AddDestSchemaRow(AddFormRows());
    Body()->addWidget(NewGrid("grdTableList", {"Table"}), 1);
    auto* importType = new TRadioGroup("Import Type", {"Replace", "Append", "Struct Only"});
    importType->setObjectName("rgConvertType");
    // Starts on index 0, "Replace".
    importType->SetItemIndex(0);
    Body()->addWidget(importType);
}

}  // namespace corvantis
