/*
 * Lets the user design a table (schema, name, a column grid and an index grid), checks the design,
 * then has a TTableCreator build and run the statements off the window thread; read-only, it just
 * shows a structure. SetCreator must come first: it fills the type choices and hides columns and
 * the index page, and later row filling, naming and checking all go through m_creator. Pressing OK
 * runs CreateTable, then ValidateDesign, then BuildTableInfo, then the background run,
 * CreationDone, the SQL message form and finally Finish. Accepting or rejecting emits finished,
 * which hands m_result to the callback given to ShowModal. m_busy is set for the whole background
 * run and blocks Cancel, Esc and the close box.
 */
#include "mainui/UCreateTableDlg.h"

#include "base/UStrUtils.h"
#include "dialect/UTableCreator.h"
#include "mainui/USqlMessageForm.h"
#include "periphery/UBackgroundCall.h"
#include "periphery/UGridChoiceDelegate.h"
#include "periphery/UMessageDlg.h"
#include "periphery/USqlViewer.h"
#include "periphery/UUiErrorHandler.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace corvantis {

namespace {

constexpr int kDataTypeWidth = 170;      // the type column's width for a new design
constexpr int kMaxDataTypeWidth = 260;   // ... and the most a long type text widens it to

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A cell with no item reads as empty, and any text is trimmed, so blank and space-only cells count
// the same in every check.
std::string CellText(const QTableWidget& grid, int row, int column)
{
    const QTableWidgetItem* item = grid.item(row, column);
    return item ? Trim(item->text().toStdString()) : std::string();
}

bool CellChecked(const QTableWidget& grid, int row, int column)
{
    const QTableWidgetItem* item = grid.item(row, column);
    return item && item->checkState() == Qt::Checked;
}

// No ItemIsEditable flag: check cells never open a text editor, and without the checkable flag
// they cannot be toggled at all.
void SetCheckable(QTableWidgetItem& item, bool checkable)
{
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    item.setFlags(checkable ? flags | Qt::ItemIsUserCheckable : flags);
}

QTableWidgetItem* NewCheckItem(bool checked, bool checkable = true)
{
    auto* item = new QTableWidgetItem;
    SetCheckable(*item, checkable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

QTableWidget* NewGrid(QWidget* parent, const char* name, const QStringList& headers)
{
    // Grids start with no rows; one column per header.
    auto* grid = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(headers);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Row height is the font's line height plus 10 pixels of room for the in-place editors.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 10);
    return grid;
}

QPushButton* NewRowButton(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAutoDefault(false);
    return button;
}

// The page is the grid's parent widget, so the grid must have been created on the page that this
// layout is set on.
QWidget* NewGridPage(QTableWidget* grid, QPushButton* insert, QPushButton* remove)
{
    auto* page = grid->parentWidget();
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(insert);
    buttons->addWidget(remove);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    return page;
}

bool IsNoKeyType(const TTableCreator& creator, const std::string& type)
{
    // Case-insensitive, so "TEXT" matches a creator type listed as "text".
    for (const auto& noKey : creator.NoKeyTypes())
        if (EqualsIgnoreCase(noKey, type))
            return true;
    return false;
}

}  // namespace

// Example with maxLength 8: keep is 4 and the name "Name_001" is cut to "Name", leaving "_001". If
// that rest parses as 1, the counter becomes 2 and the result is "Name_002". With maxLength 30,
// "Name" is kept whole, the rest is empty and the result is "Name_001".
std::string MakeColumnNameUnique(const std::string& name, int maxLength)
{
    // At most 4 characters are reserved for "_" and three digits. A maxLength of 4 or less keeps
    // just one character.
    const std::size_t keep = maxLength > 4 ? static_cast<std::size_t>(maxLength - 4) : 1;
    const std::string kept = Utf8Left(name, keep);
    long long counter = 1;
    const std::string rest = name.substr(kept.size());
    long long previous = 0;
    if (rest.size() > 1 && rest[0] == '_' && TryParseInt(rest.substr(1), previous) && previous >= 0)
        counter = previous + 1;
    char digits[24];
    // Zero-padded to at least three digits: 2 gives "002", 1234 stays "1234".
    std::snprintf(digits, sizeof digits, "%03lld", counter);
    return kept + "_" + digits;
}

TCreateTableDlg::TCreateTableDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("CreateTableDlg");
    setWindowTitle("Create Table");
    BuildControls();
    m_sqlMessage = new TSqlMessageForm(this);
    // The callback is taken out before it is called, so each ShowModal gets at most one call. A
    // callback that opens the dialog again from inside keeps its new one.
    connect(this, &QDialog::finished, this, [this] {
        if (TDone done = std::exchange(m_done, {}))
            done(m_result);
    });
    resize(760, 480);
}

TCreateTableDlg::~TCreateTableDlg() = default;

void TCreateTableDlg::BuildControls()
{
    m_lblSchema = new QLabel("Schema", this);
    m_lblSchema->setObjectName("lblSchema");
    m_cbbSchema = new QComboBox(this);
    m_cbbSchema->setObjectName("cbbSchema");
    m_lblSchema->setBuddy(m_cbbSchema);
    auto* lblTableName = new QLabel("Table Name", this);
    lblTableName->setObjectName("lblTableName");
    m_edtTableName = new QLineEdit(this);
    m_edtTableName->setObjectName("edtTableName");
    lblTableName->setBuddy(m_edtTableName);

    m_pnlDesign = new QWidget(this);
    m_pnlDesign->setObjectName("pnlDesign");
    m_pcTable = new QTabWidget(m_pnlDesign);
    m_pcTable->setObjectName("pcTable");
    m_tsColumns = BuildColumnsPage();
    m_tsIndexes = BuildIndexesPage();
    m_pcTable->addTab(m_tsColumns, "Columns");
    m_pcTable->addTab(m_tsIndexes, "Indexes");
    auto* designLayout = new QVBoxLayout(m_pnlDesign);
    designLayout->setContentsMargins(0, 0, 0, 0);
    designLayout->addWidget(m_pcTable);

    m_pnlSql = new QWidget(this);
    m_pnlSql->setObjectName("pnlSql");
    // Only one of the design panel and the SQL panel is visible at a time; the SQL one starts
    // hidden.
    m_synSql = NewSqlViewer(m_pnlSql, "synSql");
    auto* sqlLayout = new QVBoxLayout(m_pnlSql);
    sqlLayout->setContentsMargins(0, 0, 0, 0);
    sqlLayout->addWidget(m_synSql);
    m_pnlSql->hide();

    m_btnChangeView = new QToolButton(this);
    m_btnChangeView->setObjectName("btnChangeView");
    m_btnChangeView->setText("View Form");
    m_btnChangeView->setPopupMode(QToolButton::MenuButtonPopup);
    auto* viewMenu = new QMenu(m_btnChangeView);
    viewMenu->setObjectName("pmChangeView");
    QAction* viewSql = viewMenu->addAction("View SQL");
    viewSql->setObjectName("actViewSql");
    QAction* viewForm = viewMenu->addAction("View Form");
    viewForm->setObjectName("actViewForm");
    m_btnChangeView->setMenu(viewMenu);
    connect(viewSql, &QAction::triggered, this, [this] { ShowSqlView(true); });
    connect(viewForm, &QAction::triggered, this, [this] { ShowSqlView(false); });
    // The button's own click toggles between the two views; its menu picks one directly.
    connect(m_btnChangeView, &QToolButton::clicked, this, [this] { ShowSqlView(!m_pnlSql->isVisible()); });

    m_okBtn = new QPushButton("OK", this);
    m_okBtn->setObjectName("OKBtn");
    m_okBtn->setDefault(true);
    auto* cancelBtn = new QPushButton("Cancel", this);
    cancelBtn->setObjectName("CancelBtn");
    cancelBtn->setAutoDefault(false);
    connect(m_okBtn, &QPushButton::clicked, this, [this] { CreateTable(); });
    // Bound to the overridden reject, so Cancel is also refused while the server works.
    connect(cancelBtn, &QPushButton::clicked, this, &TCreateTableDlg::reject);

    auto* names = new QGridLayout;
    names->addWidget(m_lblSchema, 0, 0);
    names->addWidget(m_cbbSchema, 0, 1);
    names->addWidget(lblTableName, 1, 0);
    names->addWidget(m_edtTableName, 1, 1);
    names->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnChangeView);
    buttons->addStretch();
    buttons->addWidget(m_okBtn);
    buttons->addWidget(cancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(names);
    layout->addWidget(m_pnlDesign, 1);
    layout->addWidget(m_pnlSql, 1);
    layout->addLayout(buttons);
}

QWidget* TCreateTableDlg::BuildColumnsPage()
{
    auto* page = new QWidget(m_pcTable);
    page->setObjectName("tsColumns");
    m_grdColumns = NewGrid(page, "grdColumns",
                           {"Field Name", "Data Type", "Default ", "Not Null", "Primary Key", "Auto Increament"});
    // Its choices are empty until SetCreator supplies the creator's type list.
    m_dataTypes = new TGridChoiceDelegate(true, m_grdColumns);
    m_grdColumns->setItemDelegateForColumn(cgDataType, m_dataTypes);
    QHeaderView* header = m_grdColumns->horizontalHeader();
    header->setSectionResizeMode(cgName, QHeaderView::Stretch);
    header->resizeSection(cgDataType, kDataTypeWidth);
    for (int check : {cgNotNull, cgPrimaryKey, cgAutoIncrement})
        header->setSectionResizeMode(check, QHeaderView::ResizeToContents);
    // Slots 0 and 1 belong to the column page, 2 and 3 to the index page. SetReadOnly touches all
    // four, so both pages must be built first.
    m_rowButtons[0] = NewRowButton(page, "btnInsertColumn", "Insert", "Insert Column");
    m_rowButtons[1] = NewRowButton(page, "btnDeleteColumn", "Delete", "Delete Column");
    connect(m_rowButtons[0], &QPushButton::clicked, this, [this] { InsertRow(*m_grdColumns); });
    connect(m_rowButtons[1], &QPushButton::clicked, this, [this] { DeleteRow(*m_grdColumns, "COLUMN"); });
    connect(m_grdColumns, &QTableWidget::cellChanged, this, [this](int row, int column) { ColumnCellChanged(row, column); });
    return NewGridPage(m_grdColumns, m_rowButtons[0], m_rowButtons[1]);
}

QWidget* TCreateTableDlg::BuildIndexesPage()
{
    auto* page = new QWidget(m_pcTable);
    page->setObjectName("tsIndexes");
    m_grdIndexes = NewGrid(page, "grdIndexes", {"Index Name", "Columns", "Index Type"});
    auto* kinds = new TGridChoiceDelegate(false, m_grdIndexes);
    // The only index kinds offered; AppendIndexRow and BuildTableInfo fold any other text into
    // these.
    kinds->SetChoices({kUniqueIndex, kNonUniqueIndex});
    m_grdIndexes->setItemDelegateForColumn(igType, kinds);
    QHeaderView* header = m_grdIndexes->horizontalHeader();
    header->resizeSection(igName, 200);
    header->setSectionResizeMode(igColumns, QHeaderView::Stretch);
    header->resizeSection(igType, 130);
    m_rowButtons[2] = NewRowButton(page, "btnInsertIndex", "Insert", "Insert Column");
    m_rowButtons[3] = NewRowButton(page, "btnDeleteIndex", "Delete", "Delete Column");
    connect(m_rowButtons[2], &QPushButton::clicked, this, [this] { InsertRow(*m_grdIndexes); });
    connect(m_rowButtons[3], &QPushButton::clicked, this, [this] { DeleteRow(*m_grdIndexes, "INDEX"); });
    return NewGridPage(m_grdIndexes, m_rowButtons[2], m_rowButtons[3]);
}

void TCreateTableDlg::SetCreator(TTableCreator* creator)
{
    m_creator = creator;
    QStringList types;
    for (const auto& type : creator->DataTypes())
        types.append(Q(type));
    m_dataTypes->SetChoices(types);
    // Hidden columns still exist. Their cells keep their values and still go into BuildTableInfo.
    m_grdColumns->setColumnHidden(cgAutoIncrement, !creator->ShowsAutoIncrement());
    m_grdColumns->setColumnHidden(cgDefault, !creator->ShowsDefaultValue());
    m_grdColumns->setColumnHidden(cgNotNull, !creator->ShowsNotNull());
    m_pcTable->setTabVisible(m_pcTable->indexOf(m_tsIndexes), creator->ShowsIndexes());
}

void TCreateTableDlg::FillSchemas(bool serverDatabase, const std::vector<std::string>& schemas, const std::string& current)
{
    m_lblSchema->setVisible(serverDatabase);
    m_cbbSchema->setVisible(serverDatabase);
    // Cleared even when hidden, so a database without schemas yields an empty SchemaName in
    // BuildTableInfo.
    m_cbbSchema->clear();
    if (!serverDatabase)
        return;
    for (const auto& schema : schemas)
        m_cbbSchema->addItem(Q(schema));
    SelectSchema(current);
}

// A name not in the list gives findText -1, which clears the selection, so currentText becomes
// empty.
void TCreateTableDlg::SelectSchema(const std::string& name) { m_cbbSchema->setCurrentIndex(m_cbbSchema->findText(Q(name))); }

void TCreateTableDlg::SetTableName(const std::string& name) { m_edtTableName->setText(Q(m_creator->NormalizeTableName(name))); }

std::string TCreateTableDlg::TableName() const { return m_edtTableName->text().toStdString(); }

void TCreateTableDlg::SetReadOnly(bool readOnly)
{
    // Stored so rows appended later get check cells that match the mode.
    m_readOnly = readOnly;
    for (QPushButton* button : m_rowButtons)
        button->setVisible(!readOnly);
    m_edtTableName->setReadOnly(readOnly);
    // A name that cannot be changed is shown on the window's own ground, not as an input box; it
    // can still be selected and copied.
    QPalette namePalette = palette();
    if (readOnly)
        namePalette.setColor(QPalette::Base, namePalette.color(QPalette::Window));
    m_edtTableName->setPalette(namePalette);
    m_cbbSchema->setEnabled(!readOnly);
    for (QTableWidget* grid : {m_grdColumns, m_grdIndexes})
        grid->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers : QAbstractItemView::AllEditTriggers);
    // Check boxes toggle without an editor: a structure shown read-only keeps them as they are.
    for (int row = 0; row < m_grdColumns->rowCount(); ++row) {
        for (int column : {cgNotNull, cgPrimaryKey, cgAutoIncrement})
            SetCheckable(*m_grdColumns->item(row, column), !readOnly);
    }
    setWindowTitle(readOnly ? "Table Struct" : "Create Table");
}

std::string TCreateTableDlg::UniqueColumnName(const std::string& name) const
{
    // Normalised by the creator first; matching existing rows is case-insensitive. Example: with
    // "ID" present, "id" becomes "id_001" if the creator leaves it as typed.
    std::string unique = m_creator->NormalizeFieldName(name);
    const auto used = [this](const std::string& candidate) {
        for (int row = 0; row < m_grdColumns->rowCount(); ++row)
            if (EqualsIgnoreCase(CellText(*m_grdColumns, row, cgName), candidate))
                return true;
        return false;
    };
    // Loops until unused: if "Name_001" is already taken too, the next call builds on it.
    while (used(unique))
        unique = MakeColumnNameUnique(unique, m_creator->MaxFieldNameLength());
    return unique;
}

void TCreateTableDlg::AppendColumnRow(const std::string& name, const std::string& type, const std::string& defaultValue,
                                      bool notNull, bool primaryKey, bool autoIncrement)
{
    // Signals stay off while the row fills. Otherwise setting the unchecked Not Null cell would
    // run ColumnCellChanged before the primary-key cell of that row exists.
    const QSignalBlocker blocker(m_grdColumns);
    const int row = m_grdColumns->rowCount();
    m_grdColumns->insertRow(row);
    m_grdColumns->setItem(row, cgName, new QTableWidgetItem(Q(name)));
    // An empty proposed type falls back to the creator's default type.
    m_grdColumns->setItem(row, cgDataType, new QTableWidgetItem(Q(type.empty() ? m_creator->DefaultFieldType() : type)));
    m_grdColumns->setItem(row, cgDefault, new QTableWidgetItem(Q(defaultValue)));
    m_grdColumns->setItem(row, cgNotNull, NewCheckItem(notNull, !m_readOnly));
    m_grdColumns->setItem(row, cgPrimaryKey, NewCheckItem(primaryKey, !m_readOnly));
    m_grdColumns->setItem(row, cgAutoIncrement, NewCheckItem(autoIncrement, !m_readOnly));
}

void TCreateTableDlg::AppendIndexRow(const std::string& name, const std::string& columns, const std::string& kind)
{
    const int row = m_grdIndexes->rowCount();
    m_grdIndexes->insertRow(row);
    m_grdIndexes->setItem(row, igName, new QTableWidgetItem(Q(name)));
    m_grdIndexes->setItem(row, igColumns, new QTableWidgetItem(Q(columns)));
    const bool known = kind == kUniqueIndex || kind == kNonUniqueIndex;
    // Kinds other than the two known ones are shown blank rather than as free text.
    m_grdIndexes->setItem(row, igType, new QTableWidgetItem(known ? Q(kind) : QString()));
}

void TCreateTableDlg::SetProposedColumns(const TColumnProposal& columns)
{
    // Both grids are cleared, so the proposal replaces any earlier design. Names are made unique
    // only against rows added before them in the same proposal.
    m_grdColumns->setRowCount(0);
    m_grdIndexes->setRowCount(0);
    for (const auto& [name, type] : columns)
        AppendColumnRow(UniqueColumnName(name), type, {}, false, false, false);
}

void TCreateTableDlg::FillFromTableInfo(const TTableInfo& tableInfo)
{
    // Works only when FillSchemas has already listed the schema; otherwise the box is left empty.
    SelectSchema(tableInfo.SchemaName);
    SetTableName(tableInfo.TableName);
    m_grdColumns->setRowCount(0);
    m_grdIndexes->setRowCount(0);
    // A description without fields leaves both grids empty and the type column's width unchanged.
    if (tableInfo.FieldNames.empty())
        return;
    for (const auto& column : tableInfo.FieldNames) {
        AppendColumnRow(UniqueColumnName(column), tableInfo.FieldTypes.Value(column), tableInfo.DefaultValues.Value(column),
                        tableInfo.IsNotNull(column), tableInfo.IsPrimaryKey(column), tableInfo.IsAutoIncrement(column));
    }
    for (const auto& [index, columns] : tableInfo.IndexColumns)
        AppendIndexRow(index, m_creator->NormalizeCase(columns), tableInfo.IndexKinds.Value(index));
    // Long type texts ("timestamp without time zone") are read whole; the names keep the rest.
    const int before = m_grdColumns->columnWidth(cgDataType);
    m_grdColumns->resizeColumnToContents(cgDataType);
    m_grdColumns->setColumnWidth(cgDataType, std::max(before, std::min(m_grdColumns->columnWidth(cgDataType), kMaxDataTypeWidth)));
}

void TCreateTableDlg::ShowModal(TDone done)
{
    // Reset per showing, so a result from an earlier showing cannot leak into this one.
    m_result = false;
    m_done = std::move(done);
    // open() shows the dialog window-modal and returns at once; the result comes only through the
    // callback.
    open();
}

std::unique_ptr<TTableInfo> TCreateTableDlg::BuildTableInfo() const
{
    auto info = std::make_unique<TTableInfo>();
    // Taken from the box's current text, which is empty when no schema is listed or selected.
    info->SchemaName = m_cbbSchema->currentText().toStdString();
    info->TableName = Trim(TableName());
    for (int row = 0; row < m_grdColumns->rowCount(); ++row) {
        const std::string name = CellText(*m_grdColumns, row, cgName);
        info->FieldNames.push_back(name);
        info->FieldTypes.SetValue(name, CellText(*m_grdColumns, row, cgDataType));
        info->DefaultValues.SetValue(name, CellText(*m_grdColumns, row, cgDefault));
        info->FieldNotNull.SetValue(name, BoolEntryText(CellChecked(*m_grdColumns, row, cgNotNull)));
        info->PrimaryKeys.SetValue(name, BoolEntryText(CellChecked(*m_grdColumns, row, cgPrimaryKey)));
        info->AutoIncrements.SetValue(name, BoolEntryText(CellChecked(*m_grdColumns, row, cgAutoIncrement)));
    }
    for (int row = 0; row < m_grdIndexes->rowCount(); ++row) {
        const std::string name = CellText(*m_grdIndexes, row, igName);
        info->IndexColumns.SetValue(name, CellText(*m_grdIndexes, row, igColumns));
        // Anything other than the unique kind, including a blank cell, is recorded as non-unique.
        info->IndexKinds.SetValue(name, CellText(*m_grdIndexes, row, igType) == kUniqueIndex ? kUniqueIndex : kNonUniqueIndex);
    }
    return info;
}

void TCreateTableDlg::InsertRow(QTableWidget& grid)
{
    // Inserts below the current row, or at the top when nothing is selected. Example: with 3 rows
    // and row 1 current, the new row goes in at 2; with none current (-1), at 0.
    int row = grid.currentRow();
    if (row >= grid.rowCount())
        row = grid.rowCount() - 1;
    const int at = row < 0 ? 0 : row + 1;
    {
        // Signals stay off until all cells exist, for the same reason as in AppendColumnRow.
        const QSignalBlocker blocker(&grid);
        grid.insertRow(at);
        for (int column = 0; column < grid.columnCount(); ++column) {
            // Not Null, Primary Key and Auto Increment are the last three columns, so column >=
            // cgNotNull picks exactly the check cells.
            const bool check = &grid == m_grdColumns && column >= cgNotNull;
            grid.setItem(at, column, check ? NewCheckItem(false) : new QTableWidgetItem);
        }
    }
    grid.setCurrentCell(at, 0);
    grid.setFocus();
}

void TCreateTableDlg::DeleteRow(QTableWidget& grid, const char* what)
{
    // An empty grid is left silently; only a grid with rows but no current row asks the user to
    // pick one.
    if (grid.rowCount() == 0)
        return;
    int row = grid.currentRow();
    if (row >= grid.rowCount())
        row = grid.rowCount() - 1;
    if (row < 0) {
        ShowMessageDlg(this, QMessageBox::Information, QString("Please select the %1 you want to delete.").arg(what));
        return;
    }
    grid.removeRow(row);
}

void TCreateTableDlg::ColumnCellChanged(int row, int column)
{
    // Acts only when Not Null is unchecked; checking it changes nothing else.
    if (column != cgNotNull || CellChecked(*m_grdColumns, row, cgNotNull))
        return;
    // Blocked so the two unchecks below do not call this handler again.
    const QSignalBlocker blocker(m_grdColumns);
    m_grdColumns->item(row, cgPrimaryKey)->setCheckState(Qt::Unchecked);
    m_grdColumns->item(row, cgAutoIncrement)->setCheckState(Qt::Unchecked);
}

void TCreateTableDlg::Refuse(const QString& message, QWidget* focus)
{
    // Switches back to the form, so the control receiving focus is visible.
    ShowSqlView(false);
    ShowMessageDlg(this, QMessageBox::Warning, message);
    if (focus)
        focus->setFocus();
}

void TCreateTableDlg::RefuseCell(const QString& message, QTableWidget& grid, int row, int column)
{
    // The page holding the grid comes to the front first; otherwise the selected cell could sit on
    // a hidden tab.
    m_pcTable->setCurrentWidget(&grid == m_grdColumns ? m_tsColumns : m_tsIndexes);
    grid.setCurrentCell(row, column);
    Refuse(message, &grid);
}

bool TCreateTableDlg::ValidateDesign()
{
    // Checks run in a fixed order and stop at the first failure, leaving the dialog open with
    // focus on the offending control.
    const std::string table = Trim(TableName());
    if (table.empty()) {
        Refuse("Please input Table Name", m_edtTableName);
        return false;
    }
    if (const std::string message = m_creator->ValidateTableName(table); !message.empty()) {
        Refuse(Q(message), m_edtTableName);
        return false;
    }
    if (m_grdColumns->rowCount() == 0) {
        m_pcTable->setCurrentWidget(m_tsColumns);
        Refuse("No Field, Please add", m_grdColumns);
        return false;
    }
    return ValidateColumns() && ValidateIndexes();
}

bool TCreateTableDlg::ValidateColumns()
{
    for (int row = 0; row < m_grdColumns->rowCount(); ++row) {
        // Rows are reported counting from 1.
        const QString n = QString::number(row + 1);
        const std::string name = CellText(*m_grdColumns, row, cgName);
        const std::string type = CellText(*m_grdColumns, row, cgDataType);
        if (name.empty()) {
            RefuseCell("Please input Field Name, Row: " + n, *m_grdColumns, row, cgName);
            return false;
        }
        if (const std::string message = m_creator->ValidateFieldName(name); !message.empty()) {
            RefuseCell(Q(message) + " Row: " + n, *m_grdColumns, row, cgName);
            return false;
        }
        if (type.empty()) {
            RefuseCell("Please select Data Type, Row: " + n, *m_grdColumns, row, cgDataType);
            return false;
        }
        // Checked even when the creator hides no column for it, so a primary key on a listed type
        // is refused.
        if (IsNoKeyType(*m_creator, type) && CellChecked(*m_grdColumns, row, cgPrimaryKey)) {
            RefuseCell("can not set primary key to data type " + Q(type), *m_grdColumns, row, cgPrimaryKey);
            return false;
        }
        // Compares trimmed names exactly, case-sensitive, against every earlier row. Example:
        // equal names in rows 2 and 5 are reported as "at row 2 and row 5", with row 5 selected.
        for (int earlier = 0; earlier < row; ++earlier) {
            if (CellText(*m_grdColumns, earlier, cgName) == name) {
                RefuseCell("Duplicate column name \"" + Q(name) + "\" at row " + QString::number(earlier + 1) +
                               " and row " + n,
                           *m_grdColumns, row, cgName);
                return false;
            }
        }
    }
    return true;
}

bool TCreateTableDlg::ValidateIndexes()
{
    for (int row = 0; row < m_grdIndexes->rowCount(); ++row) {
        const QString n = QString::number(row + 1);
        const std::string name = CellText(*m_grdIndexes, row, igName);
        if (name.empty()) {
            RefuseCell("Please input Index Name, Row: " + n, *m_grdIndexes, row, igName);
            return false;
        }
        if (const std::string message = m_creator->ValidateIndexName(name); !message.empty()) {
            RefuseCell(Q(message) + " Row: " + n, *m_grdIndexes, row, igName);
            return false;
        }
        // Only emptiness is checked here; whether the listed columns exist is left to the creator.
        if (CellText(*m_grdIndexes, row, igColumns).empty()) {
            RefuseCell("Please input Columns, Row: " + n, *m_grdIndexes, row, igColumns);
            return false;
        }
        for (int earlier = 0; earlier < row; ++earlier) {
            if (CellText(*m_grdIndexes, earlier, igName) == name) {
                RefuseCell("Duplicate index name \"" + Q(name) + "\" at row " + QString::number(earlier + 1) +
                               " and row " + n,
                           *m_grdIndexes, row, igName);
                return false;
            }
        }
    }
    return true;
}

void TCreateTableDlg::CreateTable()
{
    // Read-only, OK just closes the dialog with the result false.
    if (m_readOnly) {
        m_result = false;
        accept();
        return;
    }
    m_result = false;
    if (!ValidateDesign())
        return;
    // Kept in the member rather than a local, so the description outlives this call while the
    // creator works from the pointer.
    m_tableInfo = BuildTableInfo();
    m_creator->SetTableInfo(m_tableInfo.get());
    // The statements run on the target's connection: off the window thread, with the dialog
    // closed to input until the server has answered.
    m_busy = true;
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Shared between both callbacks: the background one writes it, the completion one reads it
    // after the run.
    auto created = std::make_shared<bool>(false);
    // Copied out so the background work reaches only the creator, never the dialog.
    TTableCreator* creator = m_creator;
    RunInBackground(
        this, [creator, created] { *created = creator->BuildAndExecute(); },
        [this, created](const QString& error) { CreationDone(error, *created); });
}

void TCreateTableDlg::CreationDone(const QString& error, bool created)
{
    // Pairs with the override cursor and disable set in CreateTable; this must run on every
    // completion, error included.
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    m_busy = false;
    if (!error.isEmpty()) {
        // On an error the dialog stays open and the result stays false, so the user can change the
        // design and try again.
        HandleUiError(this, error);
        return;
    }
    m_sqlMessage->SetMessage(created ? "Table created." : "Table create failed.");
    m_sqlMessage->SetSql(Q(m_creator->GetSqlText()));
    // Single-shot, so repeated OK presses do not pile up Finish calls on the same message form.
    connect(m_sqlMessage, &QDialog::finished, this, [this, created] { Finish(created); }, Qt::SingleShotConnection);
    m_sqlMessage->open();
}

void TCreateTableDlg::Finish(bool created)
{
    m_result = created;
    // A failed creation leaves the dialog open for changes. Accepting emits finished, which passes
    // m_result to the ShowModal callback.
    if (created)
        accept();
}

void TCreateTableDlg::ShowSqlView(bool showSql)
{
    if (!showSql) {
        m_btnChangeView->setText("View Form");
        m_pnlSql->hide();
        m_pnlDesign->show();
        return;
    }
    m_btnChangeView->setText("View SQL");
    m_pnlDesign->hide();
    m_pnlSql->show();
    // The SQL is built from the grids as they stand each time the view opens, without validation.
    // This also replaces the description the creator works from.
    m_tableInfo = BuildTableInfo();
    m_creator->SetTableInfo(m_tableInfo.get());
    RunGuarded(this, [this] {
        m_creator->Build();
        SetSqlText(*m_synSql, Q(m_creator->GetSqlText()));
    });
}

void TCreateTableDlg::reject()
{
    // Ignored while the background run is going, so Esc and Cancel cannot close the dialog under
    // it.
    if (m_busy)
        return;
    m_result = false;
    QDialog::reject();
}

void TCreateTableDlg::closeEvent(QCloseEvent* event)
{
    // The close box is held back the same way while busy.
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace corvantis
